// The Savings screen: the period's savings pots and investments, the member's
// investment pots and the household's goals. Pots and contributions need the
// member's part of a current period; goals and investment pots do not.
import { html } from '../lib.js';
import { LockNote } from '../ui/controls.js';
import { NoPeriod, NoSlot } from '../ui/states.js';
import { SavingsPots, PutAside, PotActivity } from './pots.js';
import { Investments, InvestmentPots } from './investments.js';
import { Goals } from './goals.js';

export function Savings({ view, busy, onNewPeriod }) {
  const ready = view.period && view.slot;
  return html`
    <div class="screen-grid">
      ${!view.period ? html`<${NoPeriod} view=${view} onNewPeriod=${onNewPeriod} />` : !view.slot ? html`<${NoSlot} />` : null}
      ${ready && view.locked ? html`<${LockNote} id="savings-lock">This period is locked, yet savings and investments are still
        recorded in it, and money from your wage is booked as an expense of this period.<//>` : null}
      <div class="columns">
        <div class="column">
          ${ready ? html`<${SavingsPots} view=${view} busy=${busy} /><${PotActivity} view=${view} />` : null}
          <${Goals} view=${view} busy=${busy} />
        </div>
        <div class="column">
          ${ready ? html`<${PutAside} view=${view} busy=${busy} /><${Investments} view=${view} busy=${busy} />` : null}
          <${InvestmentPots} view=${view} busy=${busy} />
        </div>
      </div>
    </div>`;
}
