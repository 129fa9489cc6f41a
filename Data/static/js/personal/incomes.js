// The member's additional incomes of the period: added, changed in place and
// deleted; one a move out of the joint account wrote changes only with it.
import { html, useRef } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { money } from '../core/format.js';
import { amountValue } from '../core/numbers.js';
import { entriesOf, textOf } from '../model/values.js';
import { incomeFromTransfer } from '../model/entries.js';
import { EntryTable } from '../ui/entry_table.js';
import { Card, Money, TextField, AmountField, Empty, ConfirmDelete, useForm } from '../ui/controls.js';

const INCOME_COLUMNS = (symbol) => [
  { id: 'description', head: 'Description', sort: 'text', value: (x) => x.description,
    text: (x) => `${textOf(x.description)} ${textOf(x.allocated_to)}`,
    cell: (x) => html`${textOf(x.description)}${x.allocated_to && x.allocated_to !== 'Available budget'
      ? html` <span class="muted small">(${textOf(x.allocated_to)})</span>` : null}`,
    edit: { key: 'description', kind: 'text' } },
  { id: 'amount', head: 'Amount', sort: 'amount', num: true, value: (x) => x.amount,
    cell: (x) => html`<${Money} value=${x.amount} symbol=${symbol} />`, edit: { key: 'amount', kind: 'amount' } },
];

export function Incomes({ view, busy }) {
  const [f, field, reset] = useForm({ description: '', amount: '' });
  const firstRef = useRef(null);
  const { symbol } = view;
  const rows = entriesOf(view.slot && view.slot.additional_incomes);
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
      ${rows.length === 0 ? html`<${Empty}>No other income in this period.<//>` : html`
        <${EntryTable} caption="Incomes of this period" columns=${INCOME_COLUMNS(symbol)} rows=${rows} nouns=${['income', 'incomes']}
          label=${(x) => textOf(x.description) || 'income'} total=${{ head: 'Total', amount: (x) => x.amount }} symbol=${symbol}
          busy=${busy} canEdit=${(x) => !incomeFromTransfer(x)}
          onSave=${(body) => act(() => api.editIncome(body), { done: 'Income saved.' })}
          actions=${({ record: x, index: i }) => html`
            <${ConfirmDelete} what=${`income ${x.description || ''} ${money(x.amount, symbol)}`.replace(/\s+/g, ' ')}
              busy=${busy} title="Delete this income?" confirmLabel="Delete income"
              onConfirm=${() => act(() => api.deleteIncome(i), { done: 'Income deleted.' })}>
              <p><strong>${textOf(x.description) || 'This income'}</strong>${`, ${money(x.amount, symbol)
                }, goes from this period\u2019s incomes, and your money in drops by that much.`}</p>
            <//>`} />`}
    <//>`;
}
