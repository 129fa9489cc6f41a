// The household's mortgage: its figures and loan-to-value, a save of the whole
// record, an update of single figures, a remortgage to new terms, and the rate
// history that remortgages leave.
import { html, useState } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { friendlyDate, money } from '../core/format.js';
import { Card, Money, TextField, AmountField, SelectField, FormDialog, Empty, useForm } from '../ui/controls.js';
import { textOf } from '../model/values.js';
import {
  hasMortgage, loanToValue, rateRows, currentTerms, rateText, termText, termMonths, termYears, mortgageForm, mortgageSaveBody,
  mortgageUpdateBody, remortgageBody,
} from './figures.js';

// The member's core expenses to link, with the stored link kept even when no
// core expense has that name any more.
function linkOptions(view, current) {
  const names = (view.profile && Array.isArray(view.profile.global_core_expenses) ? view.profile.global_core_expenses : [])
    .map((c) => (c && typeof c.name === 'string' ? c.name : '')).filter(Boolean);
  if (current && !names.includes(current)) names.push(current);
  return [{ value: '', label: 'None' }, ...[...new Set(names)].map((n) => ({ value: n, label: n }))];
}

function TermField({ label, value, onInput }) {
  return html`<${TextField} label=${label} type="number" step="1" inputmode="numeric" value=${value} onInput=${onInput} />`;
}

function SaveDialog({ view, mortgage, busy, onClose }) {
  const first = !hasMortgage(mortgage);
  const [f, field] = useForm(mortgageForm(mortgage));
  const { symbol } = view;
  const save = async () => {
    const ok = await act(() => api.saveMortgage(mortgageSaveBody(f)), { done: 'Mortgage saved.' });
    if (ok) onClose();
  };
  return html`
    <${FormDialog} open=${true} title=${first ? 'Add the mortgage' : 'Edit the whole mortgage'} submitLabel="Save mortgage"
      onSubmit=${save} onClose=${onClose} busy=${busy}>
      ${first ? null : html`<p class="field-hint">Every figure is saved as shown here; the rate history and the date it was first recorded stay.</p>`}
      <div class="form-grid two">
        <${AmountField} label="Property value" symbol=${symbol} value=${f.property_value} onInput=${field('property_value')} />
        <${AmountField} label="Original loan" symbol=${symbol} value=${f.original_loan} onInput=${field('original_loan')} />
        <${AmountField} label="Balance owed" symbol=${symbol} required value=${f.current_balance} onInput=${field('current_balance')} />
        <${TextField} label="Interest rate (%)" type="number" step="any" value=${f.interest_rate} onInput=${field('interest_rate')} />
        <${AmountField} label="Monthly payment" symbol=${symbol} value=${f.monthly_payment} onInput=${field('monthly_payment')} />
        <${TermField} label="Remaining term (months)" value=${f.remaining_term} onInput=${field('remaining_term')} />
      </div>
      <${SelectField} label="Paid through core expense" value=${f.linked_core_expense} onChange=${field('linked_core_expense')}
        options=${linkOptions(view, f.linked_core_expense)} />
    <//>`;
}

function UpdateDialog({ view, mortgage, busy, onClose }) {
  const stored = mortgageForm(mortgage);
  const [f, field] = useForm(stored);
  const changes = mortgageUpdateBody(stored, f);
  const { symbol } = view;
  const save = async () => {
    const ok = await act(() => api.updateMortgage(changes), { done: 'Mortgage figures updated.' });
    if (ok) onClose();
  };
  return html`
    <${FormDialog} open=${true} title="Update the mortgage figures" submitLabel="Save changes" onSubmit=${save}
      onClose=${onClose} busy=${busy || Object.keys(changes).length === 0}>
      <p class="field-hint">Only the figures you change are saved. The interest rate changes with a remortgage.</p>
      <div class="form-grid two">
        <${AmountField} label="Property value" symbol=${symbol} value=${f.property_value} onInput=${field('property_value')} />
        <${AmountField} label="Balance owed" symbol=${symbol} value=${f.current_balance} onInput=${field('current_balance')} />
        <${AmountField} label="Monthly payment" symbol=${symbol} value=${f.monthly_payment} onInput=${field('monthly_payment')} />
        <${TermField} label="Remaining term (months)" value=${f.remaining_term} onInput=${field('remaining_term')} />
      </div>
      <${SelectField} label="Paid through core expense" value=${f.linked_core_expense} onChange=${field('linked_core_expense')}
        options=${linkOptions(view, f.linked_core_expense)} />
    <//>`;
}

function RemortgageDialog({ view, mortgage, busy, onClose }) {
  const now = mortgageForm(mortgage);
  const [f, field] = useForm({ interest_rate: now.interest_rate, monthly_payment: now.monthly_payment,
    remaining_term: now.remaining_term, note: '' });
  const { symbol } = view;
  const save = async () => {
    const ok = await act(() => api.remortgage(remortgageBody(f)), { done: 'Remortgaged: the earlier terms are in the rate history.' });
    if (ok) onClose();
  };
  return html`
    <${FormDialog} open=${true} title="Remortgage" submitLabel="Remortgage" onSubmit=${save} onClose=${onClose} busy=${busy}>
      <p class="field-hint">${`The current terms \u2014 ${rateText(mortgage.interest_rate)}, ${money(mortgage.monthly_payment, symbol)} a month, `
        + `${termText(mortgage.remaining_term)} \u2014 go into the rate history, dated today. The balance owed stays as it is.`}</p>
      <div class="form-grid two">
        <${TextField} label="New interest rate (%)" type="number" step="any" value=${f.interest_rate} onInput=${field('interest_rate')} />
        <${AmountField} label="New monthly payment" symbol=${symbol} value=${f.monthly_payment} onInput=${field('monthly_payment')} />
        <${TermField} label="New remaining term (months)" value=${f.remaining_term} onInput=${field('remaining_term')} />
        <${TextField} label="Remortgage note" value=${f.note} onInput=${field('note')} placeholder="e.g. 5-year fix" />
      </div>
    <//>`;
}

function LoanToValue({ mortgage }) {
  const ltv = loanToValue(mortgage);
  if (!ltv) return html`<span class="muted">needs the property value</span>`;
  return html`<span class=${`util util-${ltv.state}`}>${ltv.text}${ltv.words ? html` <span class="small">${ltv.words}</span>` : null}</span>`;
}

function RateHistory({ mortgage, symbol }) {
  const rows = rateRows(mortgage);
  if (rows.length === 0) return html`<${Empty}>No remortgages yet: earlier rates appear here.<//>`;
  return html`
    <div class="table-wrap"><table class="table compact">
      <caption class="visually-hidden">Earlier terms, the latest change first</caption>
      <thead><tr><th scope="col">From</th><th scope="col">Ended on</th><th scope="col" class="num">Rate</th>
        <th scope="col" class="num">Monthly payment</th><th scope="col" class="num">Term left</th><th scope="col">Note</th></tr></thead>
      <tbody>${rows.map((r) => html`<tr key=${r.index}>
        <td class="nowrap">${r.started || html`<span class="muted">the start</span>`}</td>
        <td class="nowrap">${r.date}</td>
        <td class="num">${rateText(r.rate)}</td>
        <td class="num"><${Money} value=${r.payment} symbol=${symbol} /></td>
        <td class="num nowrap">${termMonths(r.term)}</td>
        <td>${r.note || html`<span class="muted">\u2014</span>`}</td>
      </tr>`)}</tbody>
    </table></div>`;
}

const DIALOGS = { save: SaveDialog, update: UpdateDialog, remortgage: RemortgageDialog };

export function Mortgage({ view, busy }) {
  const [dialog, setDialog] = useState(null);
  const mortgage = view.doc.mortgage;
  const { symbol } = view;
  const Dialog = dialog ? DIALOGS[dialog] : null;
  const open = Dialog ? html`<${Dialog} view=${view} mortgage=${hasMortgage(mortgage) ? mortgage : {}} busy=${busy}
    onClose=${() => setDialog(null)} />` : null;
  if (!hasMortgage(mortgage)) {
    return html`
      <${Card} title="Mortgage">
        <${Empty}>No mortgage recorded. Add one to keep its balance, rate and payments here, with the rates it had before.<//>
        <button type="button" class="primary" onClick=${() => setDialog('save')} disabled=${busy}>Add mortgage</button>
        ${open}
      <//>`;
  }
  const m = mortgage;
  const created = typeof m.created === 'string' ? friendlyDate(m.created.slice(0, 10)) : '';
  const link = textOf(m.linked_core_expense);
  const terms = currentTerms(m);
  return html`
    <${Card} title="Mortgage" actions=${html`
      <button type="button" class="secondary small" onClick=${() => setDialog('update')} disabled=${busy}>Update figures</button>
      <button type="button" class="secondary small" onClick=${() => setDialog('remortgage')} disabled=${busy}>Remortgage</button>
      <button type="button" class="ghost small" onClick=${() => setDialog('save')} disabled=${busy}>Edit all</button>`}>
      <dl class="mortgage-figures">
        <div><dt>Balance owed</dt><dd><${Money} value=${m.current_balance} symbol=${symbol} /></dd></div>
        <div><dt>Property value</dt><dd><${Money} value=${m.property_value} symbol=${symbol} /></dd></div>
        <div><dt>Loan-to-value</dt><dd><${LoanToValue} mortgage=${m} /></dd></div>
        <div><dt>Interest rate</dt><dd>${rateText(m.interest_rate)}</dd></div>
        <div><dt>Monthly payment</dt><dd><${Money} value=${m.monthly_payment} symbol=${symbol} /></dd></div>
        <div><dt>Remaining term</dt><dd>${termMonths(m.remaining_term)}${termYears(m.remaining_term)
          ? html`<span class="small muted">${termYears(m.remaining_term)}</span>` : null}</dd></div>
        <div><dt>Original loan</dt><dd><${Money} value=${m.original_loan} symbol=${symbol} /></dd></div>
        <div><dt>Paid through</dt><dd>${link || html`<span class="muted">no core expense</span>`}</dd></div>
        ${created ? html`<div><dt>Recorded since</dt><dd>${created}</dd></div>` : null}
        ${terms ? html`<div><dt>These terms since</dt><dd>${terms.since}${terms.note
          ? html`<span class="small muted">${terms.note}</span>` : null}</dd></div>` : null}
      </dl>
      <h3>Rate history</h3>
      <${RateHistory} mortgage=${m} symbol=${symbol} />
      ${open}
    <//>`;
}
