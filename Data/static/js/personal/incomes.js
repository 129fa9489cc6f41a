// The member's additional incomes of the period.
import { html, useRef } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { money } from '../core/format.js';
import { amountValue } from '../core/numbers.js';
import { Card, Money, TextField, AmountField, Empty, ConfirmDelete, useForm } from '../ui/controls.js';

export function Incomes({ view, busy }) {
  const [f, field, reset] = useForm({ description: '', amount: '' });
  const firstRef = useRef(null);
  const { symbol } = view;
  const list = view.slot && Array.isArray(view.slot.additional_incomes) ? view.slot.additional_incomes : [];
  const submit = async (e) => {
    e.preventDefault();
    const ok = await act(() => api.addIncome({ description: f.description, amount: amountValue(f.amount) }), { done: 'Income added.' });
    if (ok) { reset(); if (firstRef.current) firstRef.current.focus(); }
  };
  return html`
    <${Card} title="Incomes">
      <p class="field-hint">Money in besides your wage of <${Money} value=${view.slot.wage} symbol=${symbol} />.</p>
      <form class="entry-form" onSubmit=${submit} aria-label="Add an income">
        <div class="form-grid">
          <${TextField} label="Income description" value=${f.description} onInput=${field('description')} inputRef=${firstRef} placeholder="e.g. Sold bike" />
          <${AmountField} label="Income amount" symbol=${symbol} required value=${f.amount} onInput=${field('amount')} />
          <div class="form-actions"><button type="submit" class="primary" disabled=${busy}>Add income</button></div>
        </div>
      </form>
      ${list.length === 0 ? html`<${Empty}>No other income in this period.<//>` : html`
        <ul class="plain-list">${list.map((x, i) => html`
          <li key=${i}><span>${String((x && x.description) ?? '')}${x && x.allocated_to && x.allocated_to !== 'Available budget'
            ? html` <span class="muted small">(${String(x.allocated_to)})</span>` : null}</span>
            <span class="row-end"><${Money} value=${x && x.amount} symbol=${symbol} />
            <${ConfirmDelete} what=${`income ${(x && x.description) || ''} ${money(x && x.amount, symbol)}`.replace(/\s+/g, ' ')}
              busy=${busy} title="Delete this income?" confirmLabel="Delete income"
              onConfirm=${() => act(() => api.deleteIncome(i), { done: 'Income deleted.' })}>
              <p><strong>${String((x && x.description) || 'This income')}</strong>${`, ${money(x && x.amount, symbol)
                }, goes from this period\u2019s incomes, and your money in drops by that much.`}</p>
            <//></span></li>`)}</ul>`}
    <//>`;
}
