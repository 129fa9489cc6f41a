// Investments: money put into a fund in this period (from the wage, from a
// savings pot or from elsewhere), and the member's investment pots, which
// last across periods.
import { html, useId } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { friendlyDate, money, newestFirst as byNewest } from '../core/format.js';
import { amountValue } from '../core/numbers.js';
import { Card, Money, TextField, AmountField, SelectField, Empty, useForm } from '../ui/controls.js';
import { potEntries, investmentSources, investmentSource, investmentPreview, investmentRows, investmentPotRows,
  potLabel, INVESTMENT_REASON, WAGE, FROM_SAVINGS } from './figures.js';

function InvestPreview({ view, type, amount, source, pot }) {
  const { symbol } = view;
  const fund = type || 'the fund';
  if (amount === 0) return html`<p class="muted">Enter an amount to see what it does.</p>`;
  if (source === WAGE) {
    return html`<p>${money(amount, symbol)} is booked as an expense of this period, \u201c${INVESTMENT_REASON}${type || '\u2026'}\u201d.</p>`;
  }
  if (source === FROM_SAVINGS) {
    const p = investmentPreview(view.slot, pot, amount);
    return html`
      <p>${potLabel(pot)} goes from <${Money} value=${p.before} symbol=${symbol} /> to <${Money} value=${p.after} symbol=${symbol} />.</p>
      ${p.short > 0 ? html`<p class="warning">The pot holds ${money(p.short, symbol)} less than this: it is left at ${money(0, symbol)},${' '}
        and the full ${money(amount, symbol)} is still recorded as invested in ${fund}.</p>` : null}`;
  }
  return html`<p class="muted">Only the contribution is recorded: no pot or expense changes.</p>`;
}

export function Investments({ view, busy }) {
  const { symbol } = view;
  const listId = useId();
  const pots = potEntries(view.slot).map((p) => p.name);
  const sources = investmentSources(pots);
  const [f, field, reset] = useForm({ type: '', amount: '', from: WAGE });
  const from = sources.some((s) => s.value === f.from) ? f.from : WAGE;
  const { source, source_pot } = investmentSource(from, pots);
  const amount = amountValue(f.amount);
  const type = f.type.trim();
  const fundNames = investmentPotRows(view.index, view.profile, view.profileIndex, view.slot, view.periodName).map((p) => p.name).filter(Boolean);
  const { rows, total } = investmentRows(view.slot);
  const newestFirst = byNewest(rows, (r) => r.date);
  const submit = async (e) => {
    e.preventDefault();
    const ok = await act(() => api.contributeInvestment({ type, amount, source, source_pot }),
      { done: `${money(amount, symbol)} invested in ${type}.` });
    if (ok) reset({ type, from });
  };
  return html`
    <${Card} title="Investments">
      <form class="entry-form" onSubmit=${submit} aria-label="Invest money">
        <div class="form-grid">
          <${TextField} label="Fund or investment pot" required value=${f.type} onInput=${field('type')} list=${listId}
            placeholder="e.g. Index fund" autocomplete="off" />
          <datalist id=${listId}>${fundNames.map((n) => html`<option value=${n} />`)}</datalist>
          <${AmountField} label="Amount to invest" symbol=${symbol} required value=${f.amount} onInput=${field('amount')} />
          <${SelectField} label="Invest from" className="field-wide" value=${from} onChange=${field('from')} options=${sources} />
        </div>
        <div class="preview-box" aria-live="polite" aria-label="What investing does">
          <${InvestPreview} view=${view} type=${type} amount=${amount} source=${source} pot=${source_pot} />
        </div>
        <div class="form-actions"><button type="submit" class="primary" disabled=${busy}>Invest</button></div>
      </form>
      <h3>This period\u2019s contributions</h3>
      ${rows.length === 0 ? html`<${Empty}>Nothing invested in this period yet.<//>` : html`
        <div class="table-wrap"><table class="table compact">
          <caption class="visually-hidden">Investment contributions of this period, newest first</caption>
          <thead><tr><th scope="col">Date</th><th scope="col">Fund</th><th scope="col">From</th><th scope="col" class="num">Amount</th></tr></thead>
          <tbody>${newestFirst.map((r, i) => html`<tr key=${rows.length - i}>
            <td class="nowrap">${friendlyDate(r.date)}</td><td>${r.type || html`<span class="muted">(no name)</span>`}</td>
            <td>${r.from}</td><td class="num"><${Money} value=${r.amount} symbol=${symbol} /></td></tr>`)}</tbody>
          <tfoot><tr><th scope="row" colspan="3">Total</th><td class="num"><${Money} value=${total} symbol=${symbol} /></td></tr></tfoot>
        </table></div>`}
    <//>`;
}

export function InvestmentPots({ view, busy }) {
  const { symbol } = view;
  const [f, field, reset] = useForm({ name: '' });
  const rows = investmentPotRows(view.index, view.profile, view.profileIndex, view.slot, view.periodName);
  const noProfile = !view.profile;
  const add = async (e) => {
    e.preventDefault();
    const name = f.name.trim();
    const ok = await act(() => api.addInvestmentPot(name), { done: `Investment pot \u201c${name}\u201d added.` });
    if (ok) reset();
  };
  return html`
    <${Card} title="Investment pots">
      <p class="field-hint">Your funds, kept across periods. Contributions count towards the pot whose name they give.</p>
      ${rows.length === 0 ? html`<${Empty}>No investment pots yet.<//>` : html`
        <ul class="plain-list inv-pots">${rows.map((p, i) => html`<li key=${i}>
          <span>${p.name || html`<span class="muted">(no name)</span>`}${p.notes ? html`<div class="muted small">${p.notes}</div>` : null}</span>
          <span class="inv-figures">${view.slot ? html`<span class="muted small">this period</span> <${Money} value=${p.thisPeriod} symbol=${symbol} />` : null}
            <span class="muted small">held</span> <${Money} value=${p.held} symbol=${symbol} /></span>
        </li>`)}</ul>`}
      <form class="entry-form inline-add" onSubmit=${add} aria-label="Add an investment pot">
        ${noProfile ? html`<p class="lock-note" id="inv-pot-none">There is no active member to add an investment pot to.</p>` : null}
        <${TextField} label="New investment pot" required value=${f.name} onInput=${field('name')} placeholder="e.g. Pension"
          disabled=${noProfile} />
        <button type="submit" class="secondary" disabled=${busy || noProfile}
          aria-describedby=${noProfile ? 'inv-pot-none' : undefined}>Add investment pot</button>
      </form>
      <p class="field-hint">Investment pots cannot be renamed or deleted.</p>
    <//>`;
}
