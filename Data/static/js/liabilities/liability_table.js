// A list of debts or cards: each row with its figures (changed in place), a
// payment, its payment history and a delete that says what goes. Debts and
// cards differ only in their columns and the operations they call, given by
// `kind`.
import { html, useState, useId } from '../lib.js';
import { act } from '../core/store.js';
import { money } from '../core/format.js';
import { fval, amountValue } from '../core/numbers.js';
import { EntryTable } from '../ui/entry_table.js';
import { Money, TextField, AmountField, Empty, DeleteButton, ConfirmDialog, FormDialog, useForm } from '../ui/controls.js';
import { textOf } from '../model/values.js';
import { balanceAfter, paymentRows } from './figures.js';

const nameOf = (record) => textOf(record.name) || '(no name)';

function plural(n, one) {
  return `${n} ${one}${n === 1 ? '' : 's'}`;
}

function PayDialog({ kind, record, index, symbol, busy, onClose }) {
  const [f, field] = useForm({ amount: '', note: '' });
  const name = nameOf(record);
  const balance = fval(kind.balanceOf(record));
  const after = balanceAfter(balance, f.amount);
  const pay = async () => {
    const ok = await act(() => kind.pay(index, amountValue(f.amount), f.note),
      { done: `Payment of ${money(f.amount, symbol)} made to ${name}.` });
    if (ok) onClose();
  };
  return html`
    <${FormDialog} open=${true} title=${`Pay ${name}`} submitLabel="Make payment" onSubmit=${pay} onClose=${onClose} busy=${busy}>
      <div class="form-grid two">
        <${AmountField} label="Payment amount" symbol=${symbol} required value=${f.amount} onInput=${field('amount')} />
        <${TextField} label="Payment note" value=${f.note} onInput=${field('note')} />
      </div>
      <dl class="preview-totals" aria-live="polite">
        <dt>Balance now</dt><dd><${Money} value=${balance} symbol=${symbol} /></dd>
        <dt>Balance after this payment</dt><dd><${Money} value=${after} symbol=${symbol} /></dd>
      </dl>
      ${f.amount !== '' && after === 0 ? html`<p class="preview-line">${kind.paysOff}</p>` : null}
      ${amountValue(f.amount) > balance ? html`<p class="warning">This is more than the balance; the whole amount is recorded as paid.</p>` : null}
    <//>`;
}

function DeleteDialog({ kind, record, index, symbol, busy, onClose }) {
  const name = nameOf(record);
  const count = paymentRows(record).length;
  const remove = async () => {
    const ok = await act(() => kind.remove(index), { done: `${kind.Noun} \u201c${name}\u201d deleted.` });
    if (ok) onClose();
  };
  return html`
    <${ConfirmDialog} open=${true} title=${`Delete the ${kind.noun} \u201c${name}\u201d?`} confirmLabel=${`Delete ${kind.noun}`}
      onConfirm=${remove} onClose=${onClose} busy=${busy}>
      <p><strong>${name}</strong>${record.type ? ` (${textOf(record.type)})` : ''}, balance ${money(kind.balanceOf(record), symbol)}.</p>
      <ul class="goes">
        <li>the ${kind.noun} itself</li>
        <li>its payment history: ${plural(count, 'payment')}</li>
      </ul>
      <p>The balances your periods noted for it stay.</p>
    <//>`;
}

function History({ record, symbol, id, span }) {
  const rows = paymentRows(record);
  return html`
    <tr class="history-row" id=${id}><td colspan=${span}>
      ${rows.length === 0 ? html`<${Empty}>No payments yet.<//>` : html`
        <table class="table compact history">
          <caption class="visually-hidden">Payments to ${nameOf(record)}, newest first</caption>
          <thead><tr><th scope="col">Paid on</th><th scope="col" class="num">Amount</th><th scope="col">Note</th></tr></thead>
          <tbody>${rows.map((p) => html`<tr key=${p.index}>
            <td class="nowrap">${p.date}</td>
            <td class="num"><${Money} value=${p.amount} symbol=${symbol} /></td>
            <td>${p.note || html`<span class="muted">\u2014</span>`}${p.purchase ? html` <span class="badge">purchase</span>` : null}</td>
          </tr>`)}</tbody>
        </table>`}
    </td></tr>`;
}

// The row's buttons: a payment, the payment history shown below it, and a delete.
function Actions({ kind, record, historyId, open, busy, onPay, onHistory, onDelete }) {
  const name = nameOf(record);
  const settled = kind.settled ? kind.settled(record) : false;
  return html`
    <button type="button" class="secondary small" aria-label=${`Pay ${name}`} onClick=${onPay} disabled=${busy || settled}
      title=${settled ? `${name} is paid off` : undefined}>Pay</button>
    <button type="button" class="ghost small" aria-expanded=${open} aria-controls=${open ? historyId : undefined}
      aria-label=${`Payment history of ${name}`} onClick=${onHistory}>History</button>
    <${DeleteButton} what=${`${kind.noun} ${name}`} disabled=${busy} onClick=${onDelete} />`;
}

// kind: { noun, Noun, nouns, caption, empty, paysOff, balanceOf(record), pay(index, amount, note),
//   remove(index), edit(body), settled(record) when a record can be paid no more };
// columns: the table's columns (see ui/entry_table.js), the name's first.
export function LiabilityTable({ kind, entries, columns, symbol, busy }) {
  const [paying, setPaying] = useState(null);
  const [deleting, setDeleting] = useState(null);
  const [opened, setOpened] = useState([]);
  const historyBase = useId();
  // A record that went meanwhile (deleted in another window) closes its dialog.
  const find = (i) => (i === null ? null : (entries.find((e) => e.index === i) || null));
  const found = find(paying);
  const pay = found && !(kind.settled && kind.settled(found.record)) ? found : null;
  const del = find(deleting);
  const historyId = (index) => `${historyBase}-history-${index}`;
  const toggle = (index) => setOpened((o) => (o.includes(index) ? o.filter((i) => i !== index) : [...o, index]));
  if (entries.length === 0) return html`<${Empty}>${kind.empty}<//>`;
  return html`
    <div class="liab-table">
      <${EntryTable} caption=${kind.caption} columns=${columns} rows=${entries} nouns=${kind.nouns} label=${nameOf}
        total=${{ head: 'Owed', amount: kind.balanceOf }} symbol=${symbol} busy=${busy} onSave=${(body) => act(() => kind.edit(body), { done: `${kind.Noun} saved.` })}
        actions=${({ record, index }) => html`<${Actions} kind=${kind} record=${record} historyId=${historyId(index)}
          open=${opened.includes(index)} busy=${busy} onPay=${() => setPaying(index)} onHistory=${() => toggle(index)}
          onDelete=${() => setDeleting(index)} />`}
        after=${({ record, index }) => (opened.includes(index) ? html`<${History} record=${record} symbol=${symbol}
          id=${historyId(index)} span=${columns.length + 1} />` : null)} />
      ${pay ? html`<${PayDialog} key=${`pay-${paying}`} kind=${kind} record=${pay.record} index=${paying} symbol=${symbol}
        busy=${busy} onClose=${() => setPaying(null)} />` : null}
      ${del ? html`<${DeleteDialog} kind=${kind} record=${del.record} index=${deleting} symbol=${symbol}
        busy=${busy} onClose=${() => setDeleting(null)} />` : null}
    </div>`;
}
