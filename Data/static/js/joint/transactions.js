// Spending from the joint account in the period: added, changed in place and
// deleted.
import { html, useMemo, useRef } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { dayForm, parseDate, slashForm, friendlyDate, money } from '../core/format.js';
import { entryDate } from '../model/periods.js';
import { amountValue } from '../core/numbers.js';
import { entriesOf, textOf } from '../model/values.js';
import { EntryTable } from '../ui/entry_table.js';
import { Card, Money, TextField, AmountField, SelectField, LockNote, Empty, ConfirmDelete, useForm } from '../ui/controls.js';

const NEWEST_FIRST = { id: 'date', direction: 'descending' };

// Joint transactions keep their dates in the slash form.
function jointColumns(names, symbol) {
  return [
    { id: 'date', head: 'Date', sort: 'date', value: (t) => t.date, cell: (t) => html`<span class="nowrap">${friendlyDate(t.date)}</span>`,
      text: (t) => `${textOf(t.date)} ${friendlyDate(t.date)}`, edit: { key: 'date', kind: 'slashdate' } },
    { id: 'category', head: 'Category', sort: 'text', value: (t) => t.category, edit: { key: 'category', kind: 'select', options: names } },
    { id: 'reason', head: 'Paid for', sort: 'text', value: (t) => t.reason, text: (t) => `${textOf(t.reason)} ${textOf(t.notes)}`,
      cell: (t) => html`${textOf(t.reason)}${t.notes ? html`<div class="muted small">${textOf(t.notes)}</div>` : null}`,
      edit: { key: 'reason', kind: 'text' } },
    { id: 'amount', head: 'Amount', sort: 'amount', num: true, value: (t) => t.amount,
      cell: (t) => html`<${Money} value=${t.amount} symbol=${symbol} />`, edit: { key: 'amount', kind: 'amount' } },
  ];
}

export function JointTransactions({ view, ledger, busy }) {
  const names = ledger.rows.map((r) => r.name);
  const [f, field, reset] = useForm({ date: dayForm(entryDate(view.period)), category: names[0] || '', reason: '', amount: '', notes: '' });
  const amountRef = useRef(null);
  const { symbol } = view;
  const list = Array.isArray(view.period.joint_transactions) ? view.period.joint_transactions : [];
  const rows = useMemo(() => entriesOf(list), [list]);
  const columns = useMemo(() => jointColumns(names, symbol), [names.join('\u0001'), symbol]);
  const category = names.includes(f.category) ? f.category : names[0] || '';
  const submit = async (e) => {
    e.preventDefault();
    const day = parseDate(f.date);
    const ok = await act(() => api.addJoint({
      date: day ? slashForm(day) : f.date, category, reason: f.reason, amount: amountValue(f.amount), notes: f.notes,
    }), { done: 'Joint transaction added.' });
    if (ok) { reset({ date: f.date, category }); if (amountRef.current) amountRef.current.focus(); }
  };
  return html`
    <${Card} title="Joint transactions">
      <form class="entry-form" onSubmit=${submit} aria-label="Add a joint transaction">
        ${view.locked ? html`<${LockNote} id="joint-lock">This period is locked, so no joint transactions can be added. Unlock it to add one.<//>` : null}
        <fieldset class="form-grid" disabled=${view.locked}>
          <${AmountField} label="Joint amount" symbol=${symbol} required value=${f.amount} onInput=${field('amount')} inputRef=${amountRef} />
          <${SelectField} label="Joint category" value=${category} onChange=${field('category')}
            options=${names.length ? names : [{ value: '', label: 'No joint categories' }]} />
          <${TextField} label="Paid for" value=${f.reason} onInput=${field('reason')} placeholder="e.g. Electricity" />
          <${TextField} label="Transaction date" type="date" required value=${f.date} onInput=${field('date')} />
          <${TextField} label="Transaction notes" value=${f.notes} onInput=${field('notes')} />
          <div class="form-actions">
            <button type="submit" class="primary" disabled=${busy || view.locked}
              aria-describedby=${view.locked ? 'joint-lock' : undefined}>Add joint transaction</button>
          </div>
        </fieldset>
      </form>
      ${rows.length === 0 ? html`<${Empty}>No joint transactions in this period yet.<//>` : html`
        <${EntryTable} caption="Joint transactions" columns=${columns} rows=${rows} nouns=${['joint transaction', 'joint transactions']}
          filterLabel="Filter joint transactions" label=${(t) => textOf(t.reason) || textOf(t.category) || 'joint transaction'}
          defaultSort=${NEWEST_FIRST} total=${{ head: 'Total', amount: (t) => t.amount }} symbol=${symbol} busy=${busy}
          canEdit=${() => !view.locked} onSave=${(body) => act(() => api.editJoint(body), { done: 'Joint transaction saved.' })}
          actions=${({ record: t, index }) => html`<${ConfirmDelete} busy=${busy} title="Delete this joint transaction?"
              confirmLabel="Delete transaction"
              what=${`joint transaction ${t.reason || t.category || ''} ${money(t.amount, symbol)}`.replace(/\s+/g, ' ')}
              onConfirm=${() => act(() => api.deleteJoint(index), { done: 'Joint transaction deleted.' })}>
              <p><strong>${String(t.reason || t.category || 'This transaction')}</strong>${`, ${money(t.amount, symbol)} on ${
                friendlyDate(t.date)}, goes from the joint account\u2019s transactions, and ${String(t.category ?? '')
                } no longer counts it as spent.`}</p>
            <//>`} />`}
    <//>`;
}
