import { test } from 'node:test';
import assert from 'node:assert/strict';
import { setupBody, cleanList, emptyWizard, namelessRows } from '../../../Data/static/js/setup/setup_body.js';
import { CURRENCIES, currencyByCode } from '../../../Data/static/js/model/currencies.js';

test('the setup request carries whole records, amounts read as typed (thousands commas too)', () => {
  const w = {
    ...emptyWizard(),
    userName: ' Sam ',
    currency: 'EUR',
    wage: '2,500.50',
    coreExpenses: [{ name: 'Rent', amount: '900' }, { name: '  ', amount: '5' }],
    debts: [{ name: 'Loan', balance: '4,000', apr: '5.9', minPayment: '120' }],
    cards: [{ name: 'Visa', balance: '100', limit: '1,500' }, { name: '', balance: '1' }],
    joint: ['Bills', ' Bills ', ''],
  };
  assert.deepEqual(setupBody(w), {
    user_name: 'Sam',
    currency: { code: 'EUR', symbol: '\u20ac', name: 'Euro' },
    wage: 2500.5,
    core_expenses: [{ name: 'Rent', amount: 900 }],
    cards_debts: {
      debts: [{ name: 'Loan', type: 'Other', original_balance: 4000, current_balance: 4000, apr: 5.9, min_payment: 120,
        status: 'Active', payments: [] }],
      cards: [{ name: 'Visa', type: 'Credit Card', balance: 100, limit: 1500, status: 'Active', payments: [], notes: '' }],
    },
    categories: { joint: ['Bills'], personal: emptyWizard().personal, savings: emptyWizard().savings },
  });
});

test('category lists lose blanks and repeats, keeping order', () => {
  assert.deepEqual(cleanList(['b', 'a', ' b', '', null, 'a ']), ['b', 'a']);
});

test('currencies have unique codes, and an unknown code falls back to the pound', () => {
  assert.equal(new Set(CURRENCIES.map((c) => c.code)).size, CURRENCIES.length);
  assert.equal(currencyByCode('XXX').code, 'GBP');
});

test('rows that hold an amount but no name are found, list by list', () => {
  const w = {
    ...emptyWizard(),
    coreExpenses: [{ name: 'Rent', amount: '900' }, { name: ' ', amount: '850' }, { name: '', amount: '' }, { name: '', amount: '0' }],
    debts: [{ name: '', balance: '', apr: '4', minPayment: '' }, { name: 'Loan', balance: '10', apr: '', minPayment: '' }],
    cards: [{ name: '', balance: '', limit: '' }, { name: '', balance: '', limit: '500' }],
  };
  // An empty row is left out quietly; "0" is an amount typed all the same.
  assert.deepEqual(namelessRows(w), { coreExpenses: [1, 3], debts: [0], cards: [1] });
  assert.deepEqual(namelessRows(w, ['coreExpenses']), { coreExpenses: [1, 3] });
  assert.deepEqual(namelessRows(emptyWizard()), { coreExpenses: [], debts: [], cards: [] });
});
