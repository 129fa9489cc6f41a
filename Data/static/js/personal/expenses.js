// The member's additional expenses of the period: add (a card purchase raises
// the card's balance), change in place and delete.
import { html, useState, useRef, useMemo, useId } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { dayForm, friendlyDate, money } from '../core/format.js';
import { fval, amountValue } from '../core/numbers.js';
import { countsAsTrue, entryDate } from '../model/periods.js';
import { entriesOf, textOf } from '../model/values.js';
import { expenseFromOperation, reasonSuggestions, suggestedCategory } from '../model/entries.js';
import { EntryTable } from '../ui/entry_table.js';
import { Card, Money, TextField, AmountField, SelectField, LockNote, Empty, DeleteButton, ConfirmDialog, useForm } from '../ui/controls.js';

const NO_CARD = '';

function expenseForm(view) {
  return {
    amount: '',
    reason: '',
    category: view.config.personal[0] || 'MISC',
    budget_category: '',
    paid_with_card: NO_CARD,
    date: dayForm(entryDate(view.period)),
    notes: '',
  };
}

// The expense form, here and in the dialog that adds one from any screen.
// "What for" suggests the texts of this period's expenses; taking one sets
// the category it had when last used.
export function ExpenseForm({ view, busy, label = 'Add an expense' }) {
  const [f, field, reset, setValues] = useForm(expenseForm(view));
  const amountRef = useRef(null);
  const listId = useId();
  const lockId = `expense-lock-${useId()}`;
  const budgetNames = (view.slot && Array.isArray(view.slot.budget_categories) ? view.slot.budget_categories : [])
    .map((c) => c && c.name).filter((n) => typeof n === 'string');
  const categories = categoryChoices(view);
  const suggestions = useMemo(() => reasonSuggestions(expensesOf(view)), [view.slot]);
  const reasonInput = (e) => {
    const reason = e.currentTarget.value;
    const category = suggestedCategory(suggestions, reason);
    setValues((old) => ({ ...old, reason, ...(category !== null && categories.includes(category) ? { category } : {}) }));
  };
  const submit = async (e) => {
    e.preventDefault();
    const card = f.paid_with_card;
    const ok = await act(() => api.addExpense({
      amount: amountValue(f.amount), reason: f.reason, category: f.category, notes: f.notes, date: f.date,
      budget_category: f.budget_category, paid_with_card: card,
    }), { done: card ? `Expense added and charged to ${card}.` : 'Expense added.' });
    if (ok) {
      reset({ category: f.category, date: f.date });
      if (amountRef.current) amountRef.current.focus();
    }
  };
  return html`
    <form class="entry-form" onSubmit=${submit} aria-label=${label}>
      ${view.locked ? html`<${LockNote} id=${lockId}>This period is locked, so no expenses can be added. Unlock it to add one.<//>` : null}
      <fieldset disabled=${view.locked} class="form-grid">
        <${AmountField} label="Amount" symbol=${view.symbol} required value=${f.amount} onInput=${field('amount')} inputRef=${amountRef} />
        <${TextField} label="What for" value=${f.reason} onInput=${reasonInput} placeholder="e.g. Weekly shop" list=${listId} />
        <datalist id=${listId}>${suggestions.map((s) => html`<option value=${s.text} />`)}</datalist>
        <${SelectField} label="Category" value=${f.category} onChange=${field('category')}
          options=${categories.map((c) => ({ value: c, label: categoryLabel(c) }))} />
        <${SelectField} label="Budget category" value=${f.budget_category} onChange=${field('budget_category')}
          options=${[{ value: '', label: 'None' }, ...budgetNames.map((n) => ({ value: n, label: n }))]} />
        <${SelectField} label="Paid with card" value=${f.paid_with_card} onChange=${field('paid_with_card')}
          options=${[{ value: NO_CARD, label: 'Not by card' }, ...view.cardNames.map((n) => ({ value: n, label: n }))]} />
        <${TextField} label="Date" type="date" required value=${f.date} onInput=${field('date')} />
        <${TextField} label="Notes" value=${f.notes} onInput=${field('notes')} />
        <div class="form-actions">
          <button type="submit" class="primary" disabled=${busy || view.locked}
            aria-describedby=${view.locked ? lockId : undefined}>Add expense</button>
        </div>
      </fieldset>
    </form>`;
}

const expensesOf = (view) => (view.slot && Array.isArray(view.slot.additional_expenses) ? view.slot.additional_expenses : []);
const categoryChoices = (view) => [...new Set([...view.config.personal, 'MISC'])];
const categoryLabel = (c) => (c === 'MISC' ? 'Other (MISC)' : c);
const dash = html`<span class="muted">\u2014</span>`;

function expenseColumns(view) {
  const budgetNames = (view.slot && Array.isArray(view.slot.budget_categories) ? view.slot.budget_categories : [])
    .map((c) => c && c.name).filter((n) => typeof n === 'string');
  return [
    { id: 'date', head: 'Date', sort: 'date', value: (e) => e.date, cell: (e) => html`<span class="nowrap">${friendlyDate(e.date)}</span>`,
      text: (e) => `${textOf(e.date)} ${friendlyDate(e.date)}`, edit: { key: 'date', kind: 'date' } },
    { id: 'reason', head: 'What for', sort: 'text', value: (e) => e.reason, text: (e) => `${textOf(e.reason)} ${textOf(e.notes)}`,
      cell: (e) => html`${textOf(e.reason)}${e.notes ? html`<div class="muted small">${textOf(e.notes)}</div>` : null}
        ${countsAsTrue(e.is_topup) && countsAsTrue(e.topup_category) ? html` <span class="badge">joint top-up</span>` : null}`,
      edit: { key: 'reason', kind: 'text' } },
    { id: 'category', head: 'Category', sort: 'text', value: (e) => e.category,
      edit: { key: 'category', kind: 'select', options: categoryChoices(view).map((c) => ({ value: c, label: categoryLabel(c) })) } },
    { id: 'budget', head: 'Budget', sort: 'text', value: (e) => e.budget_category,
      cell: (e) => (e.budget_category ? textOf(e.budget_category) : dash),
      edit: { key: 'budget_category', kind: 'select', options: [{ value: '', label: 'None' }, ...budgetNames] } },
    { id: 'card', head: 'Paid with', sort: 'text', value: (e) => e.paid_with_card,
      cell: (e) => (countsAsTrue(e.paid_with_card) ? html`<span class="badge badge-card">${textOf(e.paid_with_card)}</span>` : dash),
      edit: { key: 'paid_with_card', kind: 'select', options: [{ value: NO_CARD, label: 'Not by card' }, ...view.cardNames] } },
    { id: 'amount', head: 'Amount', sort: 'amount', num: true, value: (e) => e.amount,
      cell: (e) => html`<${Money} value=${e.amount} symbol=${view.symbol} />`, edit: { key: 'amount', kind: 'amount' } },
  ];
}

const NEWEST_FIRST = { id: 'date', direction: 'descending' };

export function ExpenseList({ view, busy }) {
  const [confirming, setConfirming] = useState(null);
  const list = expensesOf(view);
  const rows = useMemo(() => entriesOf(list), [list]);
  const columns = useMemo(() => expenseColumns(view), [view]);
  const { symbol } = view;
  const isTopup = (e) => countsAsTrue(e.is_topup) && countsAsTrue(e.topup_category);
  const remove = async (index) => {
    const ok = await act(() => api.deleteExpense(index), { done: 'Expense deleted.' });
    if (ok) setConfirming(null);
  };
  if (rows.length === 0) return html`<${Empty}>No expenses in this period yet.<//>`;
  const c = confirming !== null ? list[confirming] || {} : null;
  return html`
    <div>
      <${EntryTable} caption="Expenses of this period" columns=${columns} rows=${rows} nouns=${['expense', 'expenses']}
        label=${(e) => textOf(e.reason) || textOf(e.category) || 'expense'} defaultSort=${NEWEST_FIRST}
        total=${{ head: 'Total', amount: (e) => e.amount }} symbol=${symbol} busy=${busy}
        canEdit=${(e) => !view.locked && !expenseFromOperation(e)}
        onSave=${(body) => act(() => api.editExpense(body), { done: 'Expense saved.' })}
        actions=${({ record: e, index }) => html`<${DeleteButton} what=${`expense ${e.reason || ''} ${money(e.amount, symbol)}`.replace(/\s+/g, ' ')}
          disabled=${busy} onClick=${() => setConfirming(index)} />`} />
      ${c && isTopup(c) ? html`<${ConfirmDialog} open=${true} title="Delete this top-up contribution?" confirmLabel="Delete contribution"
        busy=${busy} onClose=${() => setConfirming(null)} onConfirm=${() => remove(confirming)}>
        <p>This is your part of a joint top-up of <strong>${String(c.topup_category)}</strong>.</p>
        <p>Deleting it also takes ${money(fval('topup_amount' in c ? c.topup_amount : c.amount), symbol)} back out of
          that joint category\u2019s allocation and withdraws the top-up transfer of the same amount, if there is one. The leftover it added stays.</p>
      <//>` : null}
      ${c && !isTopup(c) ? html`<${ConfirmDialog} open=${true} title="Delete this expense?" confirmLabel="Delete expense"
        busy=${busy} onClose=${() => setConfirming(null)} onConfirm=${() => remove(confirming)}>
        <p><strong>${String(c.reason || c.category || 'This expense')}</strong>${`, ${money(c.amount, symbol)} on ${
          friendlyDate(c.date)}, goes from this period\u2019s expenses${c.budget_category
          ? ` and from what ${String(c.budget_category)} has spent` : ''}.`}</p>
        ${countsAsTrue(c.paid_with_card) ? html`<p>${`The balance of ${String(c.paid_with_card)} stays as it is: `
          + 'a delete does not pay anything back to the card.'}</p>` : null}
      <//>` : null}
    </div>`;
}

export function Expenses({ view, busy }) {
  return html`
    <${Card} title="Expenses">
      <${ExpenseForm} view=${view} busy=${busy} />
      <${ExpenseList} view=${view} busy=${busy} />
    <//>`;
}
