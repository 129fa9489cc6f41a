// The Debts and bills screen: what the active member owes on debts and cards,
// the household's mortgage, and its monthly bills with their next due dates.
import { html } from '../lib.js';
import { round2, sumOf, fval } from '../core/numbers.js';
import { Card, Money } from '../ui/controls.js';
import { Debts, Cards } from './debts.js';
import { Mortgage } from './mortgage.js';
import { BillReminders } from './bills.js';
import { UpcomingBills } from '../ui/upcoming_bills.js';
import { hasMortgage, debtCount } from './figures.js';

function Totals({ view }) {
  const { profile, symbol, doc } = view;
  const debts = profile && Array.isArray(profile.debts) ? profile.debts : [];
  const cards = profile && Array.isArray(profile.cards) ? profile.cards : [];
  const figure = (label, value, detail) => html`
    <div class="figure"><span class="figure-label">${label}</span>
      <${Money} value=${value} symbol=${symbol} className="figure-value" />
      ${detail ? html`<span class="figure-detail">${detail}</span>` : null}</div>`;
  return html`
    <${Card} title="At a glance" className="glance">
      <div class="figures small-figures">
        ${figure('Owed on debts', round2(sumOf(debts, 'current_balance')), debtCount(debts))}
        ${figure('Owed on cards', round2(sumOf(cards, 'balance')), `${cards.length} ${cards.length === 1 ? 'card' : 'cards'}`)}
        ${figure('Mortgage balance', hasMortgage(doc.mortgage) ? fval(doc.mortgage.current_balance) : 0,
          hasMortgage(doc.mortgage) ? 'the household\u2019s' : 'none recorded')}
        ${figure('Bills each month', round2(sumOf(doc.bill_reminders)), 'from the reminders')}
      </div>
    <//>`;
}

export function Liabilities({ view, busy }) {
  return html`
    <div class="screen-grid liabilities">
      <${Totals} view=${view} />
      <${Debts} view=${view} busy=${busy} />
      <${Cards} view=${view} busy=${busy} />
      <div class="columns">
        <div class="column"><${Mortgage} view=${view} busy=${busy} /></div>
        <div class="column">
          <${UpcomingBills} view=${view} />
          <${BillReminders} view=${view} busy=${busy} />
        </div>
      </div>
    </div>`;
}
