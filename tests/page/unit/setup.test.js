import { test } from 'node:test';
import assert from 'node:assert/strict';
import { setupBody, cleanList, emptyWizard } from '../../../Data/static/js/setup/setup_body.js';
import { CURRENCIES, currencyByCode } from '../../../Data/static/js/setup/currencies.js';

test('the setup request carries whole records', () => {
  const w = {
    ...emptyWizard(),
    userName: ' Sam ',
    currency: 'EUR',
    wage: '2500.50',
    coreExpenses: [{ name: 'Rent', amount: '900' }, { name: '  ', amount: '5' }],
    debts: [{ name: 'Loan', balance: '4000', apr: '5.9', minPayment: '120' }],
    cards: [{ name: 'Visa', balance: '100', limit: '1500' }, { name: '', balance: '1' }],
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
