// Monthly bill reminders: the bills the household keeps, added and deleted
// and changed in place here; their next due dates show in the upcoming bills
// above them.
import { html, useState, useId } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { money } from '../core/format.js';
import { fval, amountValue } from '../core/numbers.js';
import { EntryTable } from '../ui/entry_table.js';
import { Card, Money, TextField, AmountField, Empty, DeleteButton, ConfirmDialog, useForm } from '../ui/controls.js';
import { entriesOf, textOf } from '../model/values.js';
import { billsOf, dueDay, dueDayText } from '../model/bills.js';

function AddBill({ view, busy }) {
  const [f, field, reset] = useForm({ name: '', due_day: '', amount: '', category: '' });
  const categories = [...new Set([...view.config.personal, ...view.config.joint])];
  const listId = useId();
  const add = async (e) => {
    e.preventDefault();
    const name = f.name.trim();
    const ok = await act(() => api.addBill({ name, due_day: Math.trunc(fval(f.due_day)), amount: amountValue(f.amount), category: f.category.trim() }),
      { done: `Bill \u201c${name}\u201d added.` });
    if (ok) reset();
  };
  return html`
    <form class="entry-form add-form" onSubmit=${add} aria-label="Add a bill reminder">
      <h3>Add a bill</h3>
      <p class="field-hint">Each bill comes once a month; a due day the month lacks (the 31st in April) falls on its last day.</p>
      <div class="form-grid">
        <${TextField} label="Bill name" required value=${f.name} onInput=${field('name')} placeholder="e.g. Council tax" />
        <${TextField} label="Due day of the month" type="number" min="1" max="31" step="1" required value=${f.due_day}
          onInput=${field('due_day')} placeholder="1 to 31" />
        <${AmountField} label="Bill amount" symbol=${view.symbol} value=${f.amount} onInput=${field('amount')} />
        <${TextField} label="Bill category" value=${f.category} onInput=${field('category')} list=${listId} />
        <datalist id=${listId}>${categories.map((c) => html`<option value=${c} />`)}</datalist>
        <div class="form-actions"><button type="submit" class="primary" disabled=${busy}>Add bill</button></div>
      </div>
    </form>`;
}

function billColumns(view) {
  const categories = [...new Set([...view.config.personal, ...view.config.joint])];
  return [
    { id: 'name', head: 'Bill', sort: 'text', rowHeader: true, value: (b) => b.name,
      cell: (b) => html`<strong>${textOf(b.name) || '(no name)'}</strong>`, edit: { key: 'name', kind: 'text' } },
    { id: 'due', head: 'Due day', sort: 'amount', num: true, value: (b) => dueDay(b) ?? '', text: (b) => dueDayText(b),
      cell: (b) => html`<span class="small">${dueDayText(b)}</span>`, edit: { key: 'due_day', kind: 'whole' } },
    { id: 'category', head: 'Category', sort: 'text', value: (b) => b.category,
      edit: { key: 'category', kind: 'select', options: [{ value: '', label: 'None' }, ...categories] } },
    { id: 'amount', head: 'Amount', sort: 'amount', num: true, value: (b) => b.amount,
      cell: (b) => html`<${Money} value=${b.amount} symbol=${view.symbol} />`, edit: { key: 'amount', kind: 'amount' } },
  ];
}

export function BillReminders({ view, busy }) {
  const [deleting, setDeleting] = useState(null);
  const bills = billsOf(view.doc);
  const entries = entriesOf(bills);
  const { symbol } = view;
  const gone = deleting !== null ? entries.find((e) => e.index === deleting) : null;
  const remove = async () => {
    const ok = await act(() => api.deleteBill(deleting), { done: `Bill \u201c${textOf(gone.record.name)}\u201d deleted.` });
    if (ok) setDeleting(null);
  };
  return html`
    <${Card} title="Bill reminders">
      ${entries.length === 0 ? html`<${Empty}>No bills yet. Add the ones that come every month.<//>` : html`
        <${EntryTable} caption="Bill reminders" columns=${billColumns(view)} rows=${entries} nouns=${['bill', 'bills']}
          label=${(b) => textOf(b.name) || 'bill'} total=${{ head: 'Each month', amount: (b) => b.amount }} symbol=${symbol}
          busy=${busy} onSave=${(body) => act(() => api.editBill(body), { done: 'Bill saved.' })}
          actions=${({ record: b, index }) => html`<${DeleteButton} what=${`bill ${textOf(b.name)}`} disabled=${busy}
            onClick=${() => setDeleting(index)} />`} />`}
      <${AddBill} view=${view} busy=${busy} />
      ${gone ? html`<${ConfirmDialog} open=${true} title=${`Delete the bill \u201c${textOf(gone.record.name)}\u201d?`}
        confirmLabel="Delete bill" busy=${busy} onClose=${() => setDeleting(null)} onConfirm=${remove}>
        <p>The reminder of ${money(gone.record.amount, symbol)} due ${dueDayText(gone.record)} goes, and it leaves the upcoming bills.</p>
      <//>` : null}
    <//>`;
}
