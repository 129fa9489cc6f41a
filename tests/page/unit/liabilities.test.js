import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  utilisation, loanToValue, balanceAfter, paymentRows, rateRows, currentTerms, termText, rateText, mortgageForm, mortgageSaveBody,
  mortgageUpdateBody, remortgageBody,
} from '../../../Data/static/js/liabilities/figures.js';
import { entriesOf } from '../../../Data/static/js/model/values.js';
import { setLocale } from '../../../Data/static/js/core/numbers.js';

// Dates below read as the en-GB locale writes them.
setLocale('en-GB');

test('card utilisation is the balance over the limit, banded as it rises', () => {
  const cases = [
    [{ balance: 100, limit: 2000 }, '5%', 'ok', ''],
    [{ balance: 1000, limit: 2000 }, '50%', 'warn', 'rising'],
    [{ balance: 1850, limit: 2000 }, '92.5%', 'over', 'high'],
    [{ balance: 2500, limit: 2000 }, '125%', 'over', 'over the limit'],
    [{ balance: '300', limit: '1200' }, '25%', 'ok', ''],
    [{ limit: 500 }, '0%', 'ok', ''],
  ];
  for (const [card, text, state, words] of cases) {
    const u = utilisation(card);
    assert.deepEqual([u.text, u.state, u.words], [text, state, words], JSON.stringify(card));
  }
  for (const card of [{ balance: 100, limit: 0 }, { balance: 100 }, { balance: 5, limit: -10 }, null]) {
    assert.equal(utilisation(card), null, `no limit: ${JSON.stringify(card)}`);
  }
});

test('loan-to-value needs both the property value and the balance', () => {
  assert.deepEqual(loanToValue({ property_value: 300000, current_balance: 180000 }),
    { fraction: 0.6, text: '60%', state: 'ok', words: '' });
  assert.equal(loanToValue({ property_value: 200000, current_balance: 170000 }).state, 'warn');
  assert.equal(loanToValue({ property_value: 200000, current_balance: 190000 }).words, 'high');
  assert.equal(loanToValue({ property_value: 100000, current_balance: 120000 }).words, 'more than the property is worth');
  // A record written by an update before any save may hold only some figures.
  assert.equal(loanToValue({ current_balance: 1000 }), null);
  assert.equal(loanToValue({ property_value: 1000 }), null);
  assert.equal(loanToValue({ property_value: 0, current_balance: 10 }), null);
  assert.equal(loanToValue({}), null);
});

test('the balance after a payment is rounded to the penny and never below nothing', () => {
  const cases = [[100, 30, 70], [100, 150, 0], [0.3, 0.1, 0.2], [100, -20, 120], [10, '2.5', 7.5], [0, 0, 0], [5, 'x', 5]];
  for (const [balance, amount, want] of cases) assert.equal(balanceAfter(balance, amount), want, `${balance} - ${amount}`);
  assert.ok(Object.is(balanceAfter(1, 1), 0), 'no negative zero');
});

test('payment history lists the newest payment first and keeps each position', () => {
  const card = { payments: [
    { date: '01/03/2025', amount: 50, note: 'first', is_purchase: false },
    'not a payment',
    { date: '15/03/2025', amount: '20.5' },
  ] };
  assert.deepEqual(paymentRows(card), [
    { index: 2, date: '15 Mar 2025', amount: 20.5, note: '', purchase: false },
    { index: 0, date: '1 Mar 2025', amount: 50, note: 'first', purchase: false },
  ]);
  assert.deepEqual(paymentRows({}), []);
  assert.deepEqual(paymentRows(null), []);
  assert.deepEqual(entriesOf([null, { a: 1 }]), [{ record: { a: 1 }, index: 1 }]);
});

test('a remortgage note stands beside the terms it began, not the ones it ended', () => {
  const m = { rate_history: [
    { date: '01/01/2023', interest_rate: 3.1, monthly_payment: 800, remaining_term: 300, note: '2-year fix' },
    { date: '05/06/2025', interest_rate: 4.5, monthly_payment: 900.0, remaining_term: 240, note: '5-year fix' },
  ] };
  assert.deepEqual(rateRows(m).map((r) => [r.started, r.date, r.rate, r.payment, r.term, r.note]), [
    ['1 Jan 2023', '5 Jun 2025', 4.5, 900, 240, '2-year fix'],
    ['', '1 Jan 2023', 3.1, 800, 300, ''],
  ]);
  assert.deepEqual(currentTerms(m), { since: '5 Jun 2025', note: '5-year fix' });
  assert.deepEqual(rateRows({}), []);
  assert.equal(currentTerms({}), null);
});

test('terms and rates read as a person writes them', () => {
  assert.equal(termText(228), '228 months (19 years)');
  assert.equal(termText(230), '230 months (19 years 2 months)');
  assert.equal(termText(1), '1 month');
  assert.equal(termText(12), '12 months (1 year)');
  assert.equal(rateText(4.59), '4.59%');
  assert.equal(rateText(6.9), '6.9%');
  assert.equal(rateText(0), '0%');
});

test('the mortgage save sends every figure, the term as a whole number', () => {
  const stored = { property_value: 300000.0, original_loan: 250000.0, current_balance: 180000.5, interest_rate: 4.5,
    monthly_payment: 900.0, remaining_term: 240, linked_core_expense: 'Mortgage', rate_history: [], created: '2025-01-01T10:00:00' };
  const form = mortgageForm(stored);
  assert.deepEqual(form, { property_value: '300000.00', original_loan: '250000.00', current_balance: '180000.50',
    interest_rate: '4.5', monthly_payment: '900.00', remaining_term: '240', linked_core_expense: 'Mortgage' });
  assert.deepEqual(mortgageSaveBody({ ...form, remaining_term: '240.7', original_loan: '' }), {
    property_value: 300000, original_loan: 0, current_balance: 180000.5, interest_rate: 4.5, monthly_payment: 900,
    remaining_term: 240, linked_core_expense: 'Mortgage' });
  // A first save starts from an empty form.
  assert.deepEqual(mortgageSaveBody(mortgageForm({})), { property_value: 0, original_loan: 0, current_balance: 0,
    interest_rate: 0, monthly_payment: 0, remaining_term: 0, linked_core_expense: '' });
});

test('a mortgage update sends only the figures that changed', () => {
  const stored = mortgageForm({ property_value: 300000, current_balance: 180000, monthly_payment: 900, remaining_term: 240 });
  assert.deepEqual(mortgageUpdateBody(stored, stored), {});
  assert.deepEqual(mortgageUpdateBody(stored, { ...stored, current_balance: '175000.00' }), { current_balance: 175000 });
  assert.deepEqual(mortgageUpdateBody(stored, { ...stored, current_balance: '180000.00' }), {}, 'same amount, other text');
  assert.deepEqual(mortgageUpdateBody(stored, { ...stored, remaining_term: '228', linked_core_expense: 'Rent' }),
    { remaining_term: 228, linked_core_expense: 'Rent' });
  // A record set by an update alone lacks figures; typing one sends it, even as 0.
  const partial = mortgageForm({ current_balance: 1000 });
  assert.deepEqual(mortgageUpdateBody(partial, { ...partial, property_value: '0' }), { property_value: 0 });
});

test('a remortgage leaves out the terms left empty, so they stay', () => {
  assert.deepEqual(remortgageBody({ interest_rate: '3.9', monthly_payment: '850', remaining_term: '228', note: '5-year fix' }),
    { note: '5-year fix', interest_rate: 3.9, monthly_payment: 850, remaining_term: 228 });
  assert.deepEqual(remortgageBody({ interest_rate: '', monthly_payment: ' ', remaining_term: '', note: '' }), { note: '' });
});

test('the debt count leaves out what is paid off', async () => {
  const { debtCount, isPaidOff } = await import('../../../Data/static/js/liabilities/figures.js');
  const paid = { name: 'Loan', status: 'Paid Off', current_balance: 0 };
  const owed = { name: 'Car', status: 'Active', current_balance: 900 };
  for (const [debts, want] of [
    [[], '0 debts'],
    [[owed], '1 debt'],
    [[paid], '0 debts, 1 paid off'],
    [[owed, paid, { ...owed }], '2 debts, 1 paid off'],
    [[owed, null, 'x', { status: 'paid off' }], '2 debts'], // only records count; the status is matched as stored
    [null, '0 debts'],
  ]) assert.equal(debtCount(debts), want, JSON.stringify(debts));
  assert.deepEqual([paid, owed, { current_balance: 0 }, null].map(isPaidOff), [true, false, false, false]);
});
