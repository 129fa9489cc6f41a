// The Personal screen: the member's own money in the current period.
import { html } from '../lib.js';
import { Expenses } from './expenses.js';
import { Incomes } from './incomes.js';
import { CoreExpenses } from './core_expenses.js';
import { BudgetCategories } from './budget_categories.js';
import { NoPeriod, NoSlot } from '../ui/states.js';

// importer: the button that imports a bank statement, when the frame offers one.
export function Personal({ view, busy, onNewPeriod, importer = null }) {
  return html`
    <div class="screen-grid">
      ${view.period && importer ? html`<div class="screen-tools">${importer}</div>` : null}
      ${!view.period ? html`<${NoPeriod} view=${view} onNewPeriod=${onNewPeriod} />`
        : !view.slot ? html`<${NoSlot} />` : html`<${Expenses} view=${view} busy=${busy} />`}
      <div class="columns">
        <div class="column">
          ${view.slot ? html`<${Incomes} view=${view} busy=${busy} />` : null}
          <${BudgetCategories} view=${view} busy=${busy} />
        </div>
        <div class="column"><${CoreExpenses} view=${view} busy=${busy} /></div>
      </div>
    </div>`;
}
