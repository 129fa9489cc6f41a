// Money between the joint account and personal money: moving joint money to
// personal income or a savings pot, top-ups into the joint categories, and the
// period's transfers with their withdrawal.
import { html, useState, useMemo } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { friendlyDate, money, percent, newestFirst } from '../core/format.js';
import { amountValue, round2 } from '../core/numbers.js';
import { countsAsTrue } from '../model/periods.js';
import { Card, Money, TextField, AmountField, SelectField, LockNote, Empty, DeleteButton, ConfirmDialog, useForm } from '../ui/controls.js';
import { topupPreview, topupAllocations, transferTypeText } from './topup.js';

const PERSONAL_INCOME = 'Personal income';

export function MoveToPersonal({ view, ledger, busy }) {
  const names = ledger.rows.map((r) => r.name);
  const pots = [...new Set([...(view.slot && view.slot.savings ? Object.keys(view.slot.savings) : []), ...view.config.savings])];
  const [f, field, reset] = useForm({ amount: '', category: names[0] || '', dest: PERSONAL_INCOME, card: 'None', note: '' });
  const category = names.includes(f.category) ? f.category : names[0] || '';
  const submit = async (e) => {
    e.preventDefault();
    const ok = await act(() => api.jointToPersonal({ amount: amountValue(f.amount), category, dest: f.dest, card: f.card, note: f.note }),
      { done: `${money(f.amount, view.symbol)} moved from ${category} to ${f.dest === PERSONAL_INCOME ? 'your income' : f.dest}.` });
    if (ok) reset({ category });
  };
  return html`
    <${Card} title="Move joint money to you">
      <p class="field-hint">Books a joint transaction and adds the money to your income or a savings pot.</p>
      <form class="entry-form" onSubmit=${submit} aria-label="Move joint money to personal">
        ${view.locked ? html`<${LockNote} id="j2p-lock">This period is locked, so no money can be moved out of the joint account. Unlock it first.<//>` : null}
        ${!view.locked && !view.slot ? html`<p class="lock-note" id="j2p-lock">This period holds nothing of yours, so money moved here would leave the joint account and reach none of your income or pots. Make a new period to plan yours.</p>` : null}
        <fieldset class="form-grid" disabled=${view.locked || !view.slot}>
          <${AmountField} label="Amount to move" symbol=${view.symbol} required value=${f.amount} onInput=${field('amount')} />
          <${SelectField} label="From joint category" value=${category} onChange=${field('category')}
            options=${names.length ? names : [{ value: '', label: 'No joint categories' }]} />
          <${SelectField} label="To" value=${f.dest} onChange=${field('dest')}
            options=${[{ value: PERSONAL_INCOME, label: 'My income' }, ...pots.map((p) => ({ value: p, label: `Savings: ${p}` }))]} />
          <${SelectField} label="Also charge to card" value=${f.card} onChange=${field('card')}
            options=${[{ value: 'None', label: 'No card' }, ...view.cardNames.map((n) => ({ value: n, label: n }))]} />
          <${TextField} label="Note" value=${f.note} onInput=${field('note')} />
          <div class="form-actions"><button type="submit" class="primary" disabled=${busy || view.locked || !view.slot}
            aria-describedby=${view.locked || !view.slot ? 'j2p-lock' : undefined}>Move money</button></div>
        </fieldset>
      </form>
    <//>`;
}

export function TopUp({ view, ledger, busy }) {
  const names = ledger.rows.map((r) => r.name);
  const [me, setMe] = useState('');
  const [partner, setPartner] = useState('');
  const [amounts, setAmounts] = useState({});
  const { symbol } = view;
  const entries = names.map((n) => [n, amounts[n] || '']);
  const preview = topupPreview(view.period, me, partner, entries);
  const nothing = amountValue(me) <= 0 && amountValue(partner) <= 0 && preview.rows.length === 0;
  const submit = async (e) => {
    e.preventDefault();
    const ok = await act(() => api.topUp({ me_amount: amountValue(me), partner_amount: amountValue(partner), allocations: topupAllocations(entries) }),
      { done: 'Top-up made.' });
    if (ok) { setMe(''); setPartner(''); setAmounts({}); }
  };
  const fillEvenly = () => {
    // Spreads what both put in over the categories by their current allocations.
    const total = amountValue(me) + amountValue(partner);
    const base = ledger.rows.reduce((n, r) => n + Math.max(r.allocated, 0), 0);
    if (!(total > 0) || names.length === 0) return;
    const next = {};
    let given = 0;
    names.forEach((n, i) => {
      const r = ledger.rows[i];
      const part = i === names.length - 1 ? round2(total - given)
        : round2(base > 0 ? (total * Math.max(r.allocated, 0)) / base : total / names.length);
      given += part;
      next[n] = part.toFixed(2);
    });
    setAmounts(next);
  };
  return html`
    <${Card} title="Top up the joint account">
      <p class="field-hint">Money you and your partner pay in, spread over the joint categories. Your share of each category is booked as your expense.</p>
      <form class="entry-form" onSubmit=${submit} aria-label="Top up the joint account">
        <div class="topup">
          <div class="topup-inputs">
            <div class="form-grid two">
              <${AmountField} label="You pay in" symbol=${symbol} value=${me} onInput=${(e) => setMe(e.currentTarget.value)} min="0"
                disabled=${!view.slot} aria-describedby=${view.slot ? undefined : 'topup-noslot'} />
              <${AmountField} label="Partner pays in" symbol=${symbol} value=${partner} onInput=${(e) => setPartner(e.currentTarget.value)} min="0" />
            </div>
            ${view.slot ? null : html`<p class="field-hint" id="topup-noslot">This period holds nothing of yours, so your part could not be booked as your expense: make a new period before you pay in.</p>`}
            <fieldset class="rows">
              <legend>Into the categories</legend>
              <div class="form-grid">
                ${names.map((n) => html`<${AmountField} key=${n} label=${`Into ${n}`} symbol=${symbol} min="0" value=${amounts[n] || ''}
                  onInput=${(e) => { const v = e.currentTarget.value; setAmounts((old) => ({ ...old, [n]: v })); }} />`)}
              </div>
              <button type="button" class="ghost small" onClick=${fillEvenly} disabled=${!(amountValue(me) + amountValue(partner) > 0)}>
                Spread by allocation</button>
            </fieldset>
          </div>
          <div class="topup-preview" aria-live="polite" aria-label="Top-up preview">
            <h3>What happens</h3>
            ${preview.rows.length === 0 ? html`<${Empty}>Enter amounts for the categories to see the split.<//>` : html`
              <table class="table compact">
                <thead><tr><th scope="col">Category</th><th scope="col" class="num">Receives</th><th scope="col" class="num">Your part</th></tr></thead>
                <tbody>${preview.rows.map((r) => html`<tr key=${r.category}><th scope="row">${r.category}${' '}
                  <span class="muted small">at ${percent(r.sharePct)}</span></th>
                  <td class="num"><${Money} value=${r.amount} symbol=${symbol} /></td>
                  <td class="num"><${Money} value=${r.userPart} symbol=${symbol} /></td></tr>`)}</tbody>
              </table>`}
            <dl class="preview-totals">
              <dt>Paid in</dt><dd><${Money} value=${preview.total} symbol=${symbol} /></dd>
              <dt>Your part, booked as your expenses</dt><dd><${Money} value=${preview.userPart} symbol=${symbol} /></dd>
              <dt>Added to the leftover</dt><dd><${Money} value=${preview.leftoverAdded} symbol=${symbol} /></dd>
            </dl>
            ${preview.unallocated < 0 ? html`<p class="warning" role="status">The categories get ${money(-preview.unallocated, symbol)} more than is paid in.</p>` : null}
            ${amountValue(me) <= 0 && preview.rows.length > 0 ? html`<p class="field-hint">You pay nothing in, so nothing is booked as your expense.</p>` : null}
          </div>
        </div>
        <div class="form-actions"><button type="submit" class="primary" disabled=${busy || nothing}>Top up</button></div>
      </form>
    <//>`;
}

export function TransferList({ view, busy }) {
  const [confirming, setConfirming] = useState(null);
  const list = Array.isArray(view.period.transfers) ? view.period.transfers : [];
  const rows = useMemo(() => newestFirst(list.map((t, index) => ({ t: t || {}, index })), (r) => r.t.date), [list]);
  const { symbol } = view;
  const remove = async () => {
    const ok = await act(() => api.deleteTransfer(confirming), { done: 'Transfer deleted.' });
    if (ok) setConfirming(null);
  };
  const c = confirming !== null ? list[confirming] || {} : null;
  return html`
    <${Card} title="Transfers">
      ${rows.length === 0 ? html`<${Empty}>No transfers in this period yet.<//>` : html`
        <ul class="plain-list transfers">${rows.map(({ t, index }) => html`<li key=${index}>
          <span><span class="nowrap muted small">${friendlyDate(t.date)}</span> ${transferTypeText(t.type, symbol)}
            ${t.note ? html`<span class="muted small"> \u2014 ${String(t.note)}</span>` : null}</span>
          <span class="row-end"><${Money} value=${t.amount} symbol=${symbol} />
            <${DeleteButton} what=${`transfer ${transferTypeText(t.type, symbol)} ${money(t.amount, symbol)}`} disabled=${busy}
              onClick=${() => setConfirming(index)} /></span></li>`)}</ul>`}
      ${c ? html`<${ConfirmDialog} open=${true} title="Delete this transfer?" confirmLabel="Delete transfer" busy=${busy}
        onClose=${() => setConfirming(null)} onConfirm=${remove}>
        <p><strong>${transferTypeText(c.type, symbol)}</strong>, ${money(c.amount, symbol)}</p>
        ${countsAsTrue(c.is_topup)
          ? html`<p>Your top-up contributions booked by it are withdrawn from your expenses, and their amounts come back out of the joint allocations. The leftover it added stays.</p>`
          : html`<p>Only the record of the transfer goes: its joint transaction, the income or savings it added and any card charge stay as they are.</p>`}
      <//>` : null}
    <//>`;
}
