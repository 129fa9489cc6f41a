import { test } from 'node:test';
import assert from 'node:assert/strict';
import { searchBody, filterChoices, matchPlace, matchKind, countLine } from '../../../Data/static/js/search/query.js';
import { setLocale } from '../../../Data/static/js/core/numbers.js';

// Dates below read as the en-GB locale writes them.
setLocale('en-GB');

test('the form becomes the search body: empty fields stay out, amounts and days are read', () => {
  const cases = [
    [{}, { body: {} }],
    [{ text: '  Tesco ' }, { body: { text: 'Tesco' } }],
    [{ text: '   ' }, { body: {} }],
    [{ kind: 'joint', category: 'Bills', budget_category: 'FUN', card: 'Visa' },
      { body: { kind: 'joint', category: 'Bills', budget_category: 'FUN', card: 'Visa' } }],
    [{ min: '2,500.50', max: '3000' }, { body: { min_amount: 2500.5, max_amount: 3000 } }],
    [{ min: '0' }, { body: { min_amount: 0 } }],
    [{ min: '12', max: '12' }, { body: { min_amount: 12, max_amount: 12 } }],
    [{ from: '2025-03-01', to: '2025-03-01' }, { body: { from: '2025-03-01', to: '2025-03-01' } }],
    [{ min: 'abc' }, { problem: 'The smallest amount: Type digits, such as 2500.50 or 2,500.50.' }],
    [{ max: '1,00' }, { problem: 'The largest amount: Commas go only between thousands, as in 2,500.50.' }],
    [{ min: '10', max: '9.99' }, { problem: 'The smallest amount is above the largest.' }],
    [{ from: '2025-02-30' }, { problem: 'Choose the first day as a date.' }],
    [{ from: '2025-03-02', to: '2025-03-01' },
      { problem: 'The first day comes after the last day. Choose a last day on or after 2 March 2025.' }],
  ];
  for (const [form, expected] of cases) assert.deepEqual(searchBody(form), expected, JSON.stringify(form));
});

test('the filters offer the names the household uses, once each, in order', () => {
  const view = {
    config: { personal: ['FOOD', 'FUN'], joint: ['Bills'] },
    doc: {
      profiles: [
        { name: 'Sam', personal_budget_categories: [{ name: 'GROCERIES' }], cards: [{ name: 'Visa' }, { name: '' }] },
        { name: 'Alex', personal_budget_categories: [{ name: 'FUEL' }, 'junk'], cards: [{ name: 'Amex' }, { name: 'Visa' }] },
        'junk',
      ],
    },
    period: {
      joint_allocated: { House: 0 },
      joint_transactions: [{ category: 'Bills' }, { category: 'Pets' }, null],
      profiles: { 0: { additional_expenses: [{ category: 'TRAVEL' }, { category: '' }, 5], budget_categories: [{ name: 'OLD' }] } },
    },
  };
  assert.deepEqual(filterChoices(view), {
    categories: ['Bills', 'FOOD', 'FUN', 'House', 'MISC', 'Pets', 'TRAVEL'],
    budgetCategories: ['FUEL', 'GROCERIES', 'OLD'],
    cards: ['Amex', 'Visa'],
  });
  assert.deepEqual(filterChoices({ doc: {}, period: null, config: {} }),
    { categories: ['MISC'], budgetCategories: [], cards: [] });
});

test('a match is shown in its period on the screen that lists it, named with its member', () => {
  const profiles = [{ name: 'Sam' }, { name: 'Alex' }];
  const cases = [
    [{ period: 'P', kind: 'expense', member: '1' }, 'personal', 'Expense, Alex', 'Expense'],
    [{ period: 'P', kind: 'income', member: '0' }, 'personal', 'Income, Sam', 'Income'],
    [{ period: 'P', kind: 'joint' }, 'joint', 'Joint transaction', 'Joint transaction'],
    [{ period: 'P', kind: 'expense', member: '7' }, 'personal', 'Expense', 'Expense'],
  ];
  for (const [match, screen, many, one] of cases) {
    assert.deepEqual(matchPlace(match), { period: 'P', screen });
    assert.equal(matchKind(match, profiles), many);
    assert.equal(matchKind(match, [profiles[0]]), one, 'one member: no name needed');
  }
});

test('the count line says when only the newest are listed', () => {
  const cases = [
    [{ count: 0, matches: [], truncated: false }, 'Nothing found.'],
    [{ count: 1, matches: [{}], truncated: false }, '1 match.'],
    [{ count: 3, matches: [{}, {}], truncated: true }, '3 matches; the newest 2 are listed.'],
  ];
  for (const [answer, line] of cases) assert.equal(countLine(answer), line);
});
