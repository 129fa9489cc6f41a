// The period's savings pots: what each holds (set outright), money put aside
// into one, and the moves in and out of the pots that the period records.
import { html, useId } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { friendlyDate, money, plainAmount } from '../core/format.js';
import { amountValue } from '../core/numbers.js';
import { Card, Money, TextField, AmountField, SelectField, Empty, useForm, useDraft } from '../ui/controls.js';
import { heldTotals } from '../model/periods.js';
import { potEntries, potRows, heldTotal, potTotal, potChoices, potFlows, potActivity, savingsPreview, savingsSources, potLabel,
  SAVINGS_REASON, WAGE } from './figures.js';

function PotRow({ pot, symbol, busy }) {
  const heldId = useId();
  const stored = plainAmount(pot.amount);
  const [value, setValue, fields] = useDraft(stored, amountValue);
  const changed = amountValue(value) !== amountValue(stored);
  const save = (e) => {
    e.preventDefault();
    const amount = amountValue(value);
    act(() => api.setSavings(pot.name, amount), { done: `${potLabel(pot.name)} now holds ${money(amount, symbol)}.` });
  };
  return html`
    <li>
      <form ref=${fields} class="pot-row" onSubmit=${save} aria-label=${`Pot ${potLabel(pot.name)}`}>
        <${AmountField} label=${potLabel(pot.name)} symbol=${symbol} required value=${value}
          onInput=${(e) => setValue(e.currentTarget.value)} aria-describedby=${heldId} />
        <span class="pot-held" id=${heldId}>held <${Money} value=${pot.held} symbol=${symbol} /></span>
        <button type="submit" class="secondary" aria-label=${`Save the pot ${potLabel(pot.name)}`}
          disabled=${busy || !changed}>Save</button>
      </form>
    </li>`;
}

function AddPot({ view, busy }) {
  const [f, field, reset] = useForm({ name: '', amount: '' });
  const name = f.name.trim();
  const taken = name !== '' && potEntries(view.slot).some((p) => p.name === name);
  const add = async (e) => {
    e.preventDefault();
    if (taken) return;
    const ok = await act(() => api.setSavings(name, amountValue(f.amount)), { done: `Pot \u201c${name}\u201d added to this period.` });
    if (ok) reset();
  };
  return html`
    <form class="entry-form" onSubmit=${add} aria-label="Add a savings pot">
      <div class="form-grid">
        <${TextField} label="New pot" required value=${f.name} onInput=${field('name')} placeholder="e.g. Car"
          aria-invalid=${taken} hint=${taken ? 'This period already has a pot of that name: change its amount above.' : undefined} />
        <${AmountField} label="Starting amount" symbol=${view.symbol} value=${f.amount} onInput=${field('amount')} />
        <div class="form-actions"><button type="submit" class="secondary" disabled=${busy || taken}>Add pot</button></div>
      </div>
    </form>`;
}

export function SavingsPots({ view, busy }) {
  const { symbol, slot, period } = view;
  const held = heldTotals(view.index, view.periodName, view.profileIndex);
  const pots = potRows(slot, held);
  const flows = potFlows(period, slot);
  return html`
    <${Card} title="Savings pots">
      <div class="figures savings-figures">
        <div class="figure"><span class="figure-label">Held in your pots</span><${Money} value=${heldTotal(held)} symbol=${symbol} className="figure-value" /></div>
        <div class="figure"><span class="figure-label">Into your pots this period</span><${Money} value=${potTotal(slot)} symbol=${symbol} className="figure-value" /></div>
        <div class="figure"><span class="figure-label">From your wage</span><${Money} value=${flows.fromWage} symbol=${symbol} className="figure-value" /></div>
        <div class="figure"><span class="figure-label">Invested from pots</span><${Money} value=${flows.invested} symbol=${symbol} className="figure-value" /></div>
      </div>
      <p class="field-hint">Each field is what went into the pot this period, and "held" what it holds over every period up to this one. Saving a new amount replaces this period\u2019s; nothing is booked.</p>
      ${pots.length === 0 ? html`<${Empty}>This period has no savings pots.<//>` : html`
        <ul class="pot-list">${pots.map((p) => html`<${PotRow} key=${p.name} pot=${p} symbol=${symbol} busy=${busy} />`)}</ul>`}
      <${AddPot} view=${view} busy=${busy} />
      <p class="field-hint">A pot added here is for this period only; new periods start with the pots of your settings.</p>
    <//>`;
}

export function PutAside({ view, busy }) {
  const { symbol, slot } = view;
  const pots = potChoices(slot, view.config.savings);
  const [f, field, reset] = useForm({ amount: '', dest: pots[0] ?? '', source: WAGE });
  const dest = pots.includes(f.dest) ? f.dest : pots[0] ?? '';
  const amount = amountValue(f.amount);
  const preview = savingsPreview(slot, dest, amount);
  const submit = async (e) => {
    e.preventDefault();
    const ok = await act(() => api.contributeSavings({ dest, amount, source: f.source }),
      { done: `${money(amount, symbol)} put into ${potLabel(dest)}.` });
    if (ok) reset({ dest, source: f.source });
  };
  return html`
    <${Card} title="Put money aside">
      <form class="entry-form" onSubmit=${submit} aria-label="Put money into a savings pot">
        <div class="form-grid">
          <${AmountField} label="Amount to put aside" symbol=${symbol} required value=${f.amount} onInput=${field('amount')} />
          <${SelectField} label="Into pot" value=${dest} onChange=${field('dest')}
            options=${pots.length ? pots.map((p) => ({ value: p, label: potLabel(p) })) : [{ value: '', label: 'No pots yet' }]} />
          <${SelectField} label="Money from" value=${f.source} onChange=${field('source')} options=${savingsSources()} />
        </div>
        ${pots.length ? html`<div class="preview-box" aria-live="polite" aria-label="What putting aside does">
          ${amount === 0 ? html`<p class="muted">Enter an amount to see what it does.</p>` : html`
            <p>${potLabel(dest)} goes from <${Money} value=${preview.before} symbol=${symbol} /> to <${Money} value=${preview.after} symbol=${symbol} />.</p>
            <p class="muted">${f.source === WAGE
              ? html`${money(amount, symbol)} is booked as an expense of this period, \u201c${SAVINGS_REASON}${dest}\u201d.`
              : 'Nothing is booked as an expense.'}</p>`}
        </div>` : html`<p class="field-hint">Add a pot first, under Savings pots.</p>`}
        <div class="form-actions"><button type="submit" class="primary" disabled=${busy || !pots.length}>Put aside</button></div>
      </form>
    <//>`;
}

// A move as it changes the pot: money out reads negative.
const signed = (m) => (m.kind === 'in' ? m.amount : -m.amount);

export function PotActivity({ view }) {
  const { symbol } = view;
  const moves = potActivity(view.period, view.slot);
  return html`
    <${Card} title="In and out of the pots">
      <p class="field-hint">Recorded moves of this period. Amounts set by hand and money put aside from elsewhere leave no record.</p>
      ${moves.length === 0 ? html`<${Empty}>No money has moved in or out of your pots in this period.<//>` : html`
        <div class="table-wrap"><table class="table compact">
          <caption class="visually-hidden">Money into and out of the savings pots, newest first</caption>
          <thead><tr><th scope="col">Date</th><th scope="col">Pot</th><th scope="col">What</th><th scope="col" class="num">Amount</th></tr></thead>
          <tbody>${moves.map((m, i) => html`<tr key=${i}>
            <td class="nowrap">${friendlyDate(m.date)}</td>
            <td>${potLabel(m.pot)}</td>
            <td>${m.what}</td>
            <td class=${`num ${signed(m) < 0 ? 'money-out' : 'money-in'}`}>${signed(m) > 0 ? '+' : ''}${money(signed(m), symbol)}</td>
          </tr>`)}</tbody>
        </table></div>`}
    <//>`;
}
