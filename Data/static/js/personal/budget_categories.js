// Budget categories: this period's with their spending, changed in place, and
// the template that new periods copy. Adding reaches both; deleting only the
// template.
import { html } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { money } from '../core/format.js';
import { fval, amountValue } from '../core/numbers.js';
import { EntryTable } from '../ui/entry_table.js';
import { Card, Money, TextField, AmountField, Empty, ConfirmDelete, useForm } from '../ui/controls.js';
import { Meter } from '../ui/charts.js';
import { budgetCategorySpending } from '../model/budget.js';

function budgetColumns(symbol) {
  const amount = (c, key) => html`<${Money} value=${c[key]} symbol=${symbol} />`;
  return [
    { id: 'name', head: 'Budget category', sort: 'text', rowHeader: true, value: (c) => c.name,
      edit: { key: 'new_name', kind: 'text' } },
    { id: 'spent', head: 'Spent', sort: 'amount', num: true, value: (c) => c.spent, cell: (c) => amount(c, 'spent') },
    { id: 'allocated', head: 'Budget', sort: 'amount', num: true, value: (c) => c.allocated, cell: (c) => amount(c, 'allocated'),
      edit: { key: 'allocated', kind: 'amount' } },
    { id: 'warn', head: 'Warn at (%)', sort: 'amount', num: true, value: (c) => c.warnPct, edit: { key: 'warn_pct', kind: 'whole' } },
    { id: 'meter', head: 'Spending', text: () => '', value: (c) => c.spent,
      cell: (c) => html`<${Meter} spent=${c.spent} allocated=${c.allocated} state=${c.state}
        label=${`${c.name}: ${money(c.spent, symbol)} spent of ${money(c.allocated, symbol)}`} />` },
  ];
}

export function BudgetCategories({ view, busy }) {
  const [f, field, reset] = useForm({ name: '', allocated: '', warn_pct: '80' });
  const { symbol } = view;
  const rows = view.slot ? budgetCategorySpending(view.slot) : [];
  const template = view.profile && Array.isArray(view.profile.personal_budget_categories)
    ? view.profile.personal_budget_categories.filter((c) => c && typeof c.name === 'string') : [];
  const add = async (e) => {
    e.preventDefault();
    const ok = await act(() => api.addBudgetCategory({
      name: f.name.trim(), allocated: amountValue(f.allocated), warn_pct: Math.trunc(fval(f.warn_pct)),
    }), { done: 'Budget category added.' });
    if (ok) reset();
  };
  return html`
    <${Card} title="Budget categories">
      ${view.period ? (rows.length === 0 ? html`<${Empty}>This period has no budget categories.<//>` : html`
        <${EntryTable} caption="This period\u2019s budget categories" columns=${budgetColumns(symbol)} rows=${rows.map((c, index) => ({ record: c, index }))}
          nouns=${['budget category', 'budget categories']} label=${(c) => c.name || 'budget category'}
          total=${{ head: 'Spent', amount: (c) => c.spent }} symbol=${symbol} busy=${busy} position=${(r) => ({ name: r.record.name })}
          onSave=${(body) => act(() => api.editBudgetCategory(body), { done: 'Budget category saved.' })} />`) : null}
      <form class="entry-form" onSubmit=${add} aria-label="Add a budget category">
        <div class="form-grid">
          <${TextField} label="New budget category" required value=${f.name} onInput=${field('name')} placeholder="e.g. Groceries" />
          <${AmountField} label="Budget per period" symbol=${symbol} value=${f.allocated} onInput=${field('allocated')} />
          <${TextField} label="Warn at (%)" type="number" min="0" max="1000" step="1" value=${f.warn_pct} onInput=${field('warn_pct')} />
          <div class="form-actions"><button type="submit" class="primary" disabled=${busy}>Add budget category</button></div>
        </div>
      </form>
      <details class="template">
        <summary>Categories for new periods (${template.length})</summary>
        <p class="field-hint">Deleting one here removes it from new periods; periods that have it keep it.</p>
        ${template.length === 0 ? html`<${Empty}>None.<//>` : html`
          <ul class="plain-list">${template.map((c, i) => html`<li key=${i}><span>${c.name}</span>
            <span class="row-end"><${Money} value=${c.allocated} symbol=${symbol} />
            <${ConfirmDelete} what=${`budget category ${c.name} from new periods`} busy=${busy}
              title=${`Remove \u201c${c.name}\u201d from new periods?`} confirmLabel="Remove category"
              onConfirm=${() => act(() => api.deleteBudgetCategory(c.name),
                { done: `\u201c${c.name}\u201d removed from new periods; this period keeps it.` })}>
              <p>New periods will no longer start with the budget category <strong>${c.name}</strong>.${
                ' Periods that have it, this one included, keep it and its expenses.'}</p>
            <//></span></li>`)}</ul>`}
      </details>
    <//>`;
}
