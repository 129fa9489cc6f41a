// The member's additional expenses of the period: add (a card purchase raises
// the card's balance) and delete.
import { html, useState, useRef, useMemo } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { dayForm, friendlyDate, money, newestFirst } from '../core/format.js';
import { fval, amountValue } from '../core/numbers.js';
import { countsAsTrue, entryDate } from '../model/periods.js';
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

export function ExpenseForm({ view, busy }) {
  const [f, field, reset] = useForm(expenseForm(view));
  const amountRef = useRef(null);
  const budgetNames = (view.slot && Array.isArray(view.slot.budget_categories) ? view.slot.budget_categories : [])
    .map((c) => c && c.name).filter((n) => typeof n === 'string');
  const categories = [...new Set([...view.config.personal, 'MISC'])];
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
    <form class="entry-form" onSubmit=${submit} aria-label="Add an expense">
      ${view.locked ? html`<${LockNote} id="expense-lock">This period is locked, so no expenses can be added. Unlock it to add one.<//>` : null}
      <fieldset disabled=${view.locked} class="form-grid">
        <${AmountField} label="Amount" symbol=${view.symbol} required value=${f.amount} onInput=${field('amount')} inputRef=${amountRef} />
        <${TextField} label="What for" value=${f.reason} onInput=${field('reason')} placeholder="e.g. Weekly shop" />
        <${SelectField} label="Category" value=${f.category} onChange=${field('category')}
          options=${categories.map((c) => ({ value: c, label: c === 'MISC' ? 'Other (MISC)' : c }))} />
        <${SelectField} label="Budget category" value=${f.budget_category} onChange=${field('budget_category')}
          options=${[{ value: '', label: 'None' }, ...budgetNames.map((n) => ({ value: n, label: n }))]} />
        <${SelectField} label="Paid with card" value=${f.paid_with_card} onChange=${field('paid_with_card')}
          options=${[{ value: NO_CARD, label: 'Not by card' }, ...view.cardNames.map((n) => ({ value: n, label: n }))]} />
        <${TextField} label="Date" type="date" required value=${f.date} onInput=${field('date')} />
        <${TextField} label="Notes" value=${f.notes} onInput=${field('notes')} />
        <div class="form-actions">
          <button type="submit" class="primary" disabled=${busy || view.locked}
            aria-describedby=${view.locked ? 'expense-lock' : undefined}>Add expense</button>
        </div>
      </fieldset>
    </form>`;
}

export function ExpenseList({ view, busy }) {
  const [confirming, setConfirming] = useState(null);
  const list = view.slot && Array.isArray(view.slot.additional_expenses) ? view.slot.additional_expenses : [];
  // Newest first by date; each entry keeps its position, by which it is deleted.
  const rows = useMemo(() => newestFirst(list.map((e, index) => ({ e: e || {}, index })), (r) => r.e.date), [list]);
  const { symbol } = view;
  const isTopup = (e) => countsAsTrue(e.is_topup) && countsAsTrue(e.topup_category);
  const remove = async (index) => {
    const ok = await act(() => api.deleteExpense(index), { done: 'Expense deleted.' });
    if (ok) setConfirming(null);
  };
  if (rows.length === 0) return html`<${Empty}>No expenses in this period yet.<//>`;
  const c = confirming !== null ? list[confirming] || {} : null;
  return html`
    <div class="table-wrap">
      <table class="table">
        <caption class="visually-hidden">Expenses of this period, newest first</caption>
        <thead><tr><th scope="col">Date</th><th scope="col">What for</th><th scope="col">Category</th>
          <th scope="col">Budget</th><th scope="col">Paid with</th><th scope="col" class="num">Amount</th><th scope="col"><span class="visually-hidden">Actions</span></th></tr></thead>
        <tbody>${rows.map(({ e, index }) => html`
          <tr key=${index}>
            <td class="nowrap">${friendlyDate(e.date)}</td>
            <td>${String(e.reason ?? '')}${e.notes ? html`<div class="muted small">${String(e.notes)}</div>` : null}
              ${isTopup(e) ? html` <span class="badge">joint top-up</span>` : null}</td>
            <td>${String(e.category ?? '')}</td>
            <td>${e.budget_category ? String(e.budget_category) : html`<span class="muted">\u2014</span>`}</td>
            <td>${countsAsTrue(e.paid_with_card) ? html`<span class="badge badge-card">${String(e.paid_with_card)}</span>` : html`<span class="muted">\u2014</span>`}</td>
            <td class="num"><${Money} value=${e.amount} symbol=${symbol} /></td>
            <td class="actions"><${DeleteButton} what=${`expense ${e.reason || ''} ${money(e.amount, symbol)}`.replace(/\s+/g, ' ')}
              disabled=${busy} onClick=${() => setConfirming(index)} /></td>
          </tr>`)}</tbody>
      </table>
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
