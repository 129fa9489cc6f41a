// What the Debts and bills screen reads from the document: card utilisation,
// loan-to-value, payment and rate histories, and the bodies its mortgage forms
// send.
import { fval, round2, wholeOr, amountValue } from '../core/numbers.js';
import { friendlyDate, plainAmount, newestFirst } from '../core/format.js';
import { isObject, textOf, entriesOf } from '../model/values.js';

// A share of something as a percentage without needless decimals: 0.05 -> "5%".
export function shareText(fraction) {
  return `${Math.round(fraction * 1000) / 10}%`;
}

// A stored rate as the user typed it: 4.59 -> "4.59%", 6.9 -> "6.9%".
export function rateText(value) {
  return `${Number(fval(value).toFixed(3))}%`;
}

// Bands at which a share of a limit or of a property's value is shown as high.
const CARD_BANDS = { warn: 0.5, over: 0.8 };
const LTV_BANDS = { warn: 0.8, over: 0.9 };

function banded(fraction, bands, beyond) {
  const state = fraction >= bands.over ? 'over' : fraction >= bands.warn ? 'warn' : 'ok';
  const words = fraction > 1 ? beyond : state === 'over' ? 'high' : state === 'warn' ? 'rising' : '';
  return { fraction, text: shareText(fraction), state, words };
}

// How much of a card's limit its balance uses; null when the card has no limit.
export function utilisation(card) {
  const limit = fval(isObject(card) ? card.limit : 0);
  if (!(limit > 0)) return null;
  return banded(fval(card.balance) / limit, CARD_BANDS, 'over the limit');
}

// The mortgage's balance against the property's value; null unless the record
// holds both and the value is above zero.
export function loanToValue(mortgage) {
  if (!isObject(mortgage) || !('property_value' in mortgage) || !('current_balance' in mortgage)) return null;
  const value = fval(mortgage.property_value);
  if (!(value > 0)) return null;
  return banded(fval(mortgage.current_balance) / value, LTV_BANDS, 'more than the property is worth');
}

// Whether a debt is marked Paid Off, as a payment that clears it marks it.
export function isPaidOff(debt) {
  return isObject(debt) && textOf(debt.status) === 'Paid Off';
}

// The count of debts for the summary: those still owed, and those paid off,
// which the count leaves out.
export function debtCount(debts) {
  const records = entriesOf(debts).map((e) => e.record);
  const paid = records.filter(isPaidOff).length;
  const owed = records.length - paid;
  return `${owed} ${owed === 1 ? 'debt' : 'debts'}${paid ? `, ${paid} paid off` : ''}`;
}

// The balance a payment will leave, worked out as the payment stores it:
// rounded to the penny and never below nothing.
export function balanceAfter(balance, amount) {
  const left = round2(fval(balance) - fval(amount));
  return left > 0 ? left : 0;
}

// A debt's or card's payments for the history, newest first.
export function paymentRows(record) {
  const entries = newestFirst(entriesOf(isObject(record) ? record.payments : null), (e) => e.record.date);
  return entries.map(({ record: p, index }) => ({
    index,
    date: friendlyDate(p.date),
    amount: fval(p.amount),
    note: textOf(p.note),
    purchase: p.is_purchase === true,
  }));
}

// The mortgage's earlier terms, the latest change first.
// Each entry of the history holds terms that ended on its date, and the note
// written at the remortgage that ended them, which is about the terms that
// followed. So each row shows the note of the remortgage that began its terms;
// the last note belongs to the current terms (currentTerms).
export function rateRows(mortgage) {
  const history = entriesOf(isObject(mortgage) ? mortgage.rate_history : null);
  const rows = history.map(({ record: r, index }, i) => {
    const before = i > 0 ? history[i - 1].record : null;
    return {
      index,
      date: friendlyDate(r.date),
      started: before ? friendlyDate(before.date) : '',
      rate: fval(r.interest_rate),
      payment: fval(r.monthly_payment),
      term: wholeOr(r.remaining_term, 0),
      note: before ? textOf(before.note) : '',
      ended: r.date,
    };
  });
  return newestFirst(rows, (r) => r.ended).map(({ ended, ...row }) => row);
}

// The current terms' beginning: the last remortgage's day and note, or null
// while the mortgage has its first terms.
export function currentTerms(mortgage) {
  const history = entriesOf(isObject(mortgage) ? mortgage.rate_history : null);
  if (history.length === 0) return null;
  const last = history[history.length - 1].record;
  return { since: friendlyDate(last.date), note: textOf(last.note) };
}

export function hasMortgage(mortgage) {
  return isObject(mortgage) && Object.keys(mortgage).length > 0;
}

const plural = (n, one) => `${n} ${one}${n === 1 ? '' : 's'}`;

// A term in months: "228 months".
export function termMonths(value) {
  return plural(wholeOr(value, 0), 'month');
}

// The same term in years and months, "" under a year: "19 years 2 months".
export function termYears(value) {
  const months = wholeOr(value, 0);
  if (Math.abs(months) < 12) return '';
  const rest = months % 12;
  return `${plural(Math.trunc(months / 12), 'year')}${rest ? ` ${plural(rest, 'month')}` : ''}`;
}

// Both: "228 months (19 years)".
export function termText(value) {
  const years = termYears(value);
  return years ? `${termMonths(value)} (${years})` : termMonths(value);
}

// A whole number from a typed term ("240.7" -> 240); empty or unreadable is 0.
export function wholeTerm(text) {
  return Math.trunc(fval(text));
}

// The mortgage form's fields from the stored record, as inputs hold them.
export function mortgageForm(mortgage) {
  const m = isObject(mortgage) ? mortgage : {};
  const amount = (key) => (key in m ? plainAmount(m[key]) : '');
  return {
    property_value: amount('property_value'),
    original_loan: amount('original_loan'),
    current_balance: amount('current_balance'),
    interest_rate: 'interest_rate' in m ? String(fval(m.interest_rate)) : '',
    monthly_payment: amount('monthly_payment'),
    remaining_term: 'remaining_term' in m ? String(wholeOr(m.remaining_term, 0)) : '',
    linked_core_expense: textOf(m.linked_core_expense),
  };
}

const AMOUNTS = ['property_value', 'original_loan', 'current_balance', 'interest_rate', 'monthly_payment'];

// A form's figure: the rate comes from a number input, the rest from amount fields.
const typed = (key, text) => (key === 'interest_rate' ? fval(text) : amountValue(text));

// The whole record a save replaces the mortgage with: every figure, since a
// figure left out would be stored as 0.
export function mortgageSaveBody(form) {
  const body = {};
  for (const key of AMOUNTS) body[key] = typed(key, form[key]);
  body.remaining_term = wholeTerm(form.remaining_term);
  body.linked_core_expense = form.linked_core_expense;
  return body;
}

const UPDATABLE = ['property_value', 'current_balance', 'monthly_payment', 'remaining_term', 'linked_core_expense'];

// Only the figures the user changed, so an update touches nothing else.
export function mortgageUpdateBody(stored, draft) {
  const body = {};
  for (const key of UPDATABLE) {
    if (key === 'linked_core_expense') {
      if (draft[key] !== stored[key]) body[key] = draft[key];
    } else if (key === 'remaining_term') {
      if (draft[key] !== stored[key]) body[key] = wholeTerm(draft[key]);
    } else if (typed(key, draft[key]) !== typed(key, stored[key]) || (draft[key] !== '' && stored[key] === '')) {
      body[key] = typed(key, draft[key]);
    }
  }
  return body;
}

// The new terms of a remortgage; a term left empty keeps its current value.
export function remortgageBody(form) {
  const body = { note: form.note };
  if (form.interest_rate.trim() !== '') body.interest_rate = fval(form.interest_rate);
  if (form.monthly_payment.trim() !== '') body.monthly_payment = amountValue(form.monthly_payment);
  if (form.remaining_term.trim() !== '') body.remaining_term = wholeTerm(form.remaining_term);
  return body;
}
