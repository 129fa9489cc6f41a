import { test } from 'node:test';
import assert from 'node:assert/strict';
import { expenseFromOperation, incomeFromTransfer, reasonSuggestions, suggestedCategory }
  from '../../../../Data/static/js/model/entries.js';

test('entries another operation wrote are told from the member\u2019s own', () => {
  const expenses = [
    [{ category: 'MISC', reason: 'Joint top-up contribution \u2014 Bills', is_topup: true, topup_category: 'Bills' }, true],
    [{ category: 'MISC', reason: 'Savings contribution \u2014 Holiday', is_topup: false }, true],
    [{ category: 'MISC', reason: 'Investment \u2014 Index fund', is_topup: false }, true],
    // The same words under a category of the member's own are the member's.
    [{ category: 'Food', reason: 'Savings contribution \u2014 Holiday', is_topup: false }, false],
    [{ category: 'Food', reason: 'Weekly shop', is_topup: false }, false],
    [{ category: 'MISC', reason: 'Savings', is_topup: 0 }, false],
    // A top-up names the joint category it topped up.
    [{ category: 'Food', reason: 'Shop', is_topup: true, topup_category: '' }, false],
    [null, false],
  ];
  for (const [e, expected] of expenses) assert.equal(expenseFromOperation(e), expected, JSON.stringify(e));
  assert.equal(incomeFromTransfer({ description: 'Transfer from joint (Bills) \u2014 refund', amount: 5, allocated_to: 'Available budget' }), true);
  assert.equal(incomeFromTransfer({ description: 'Transfer from joint (Bills)', amount: 5, allocated_to: 'Holiday' }), false);
  assert.equal(incomeFromTransfer({ description: 'Sold bike', amount: 40 }), false);
  assert.equal(incomeFromTransfer('Transfer from joint (Bills)'), false);
});

test('"What for" suggests each reason once, with the category it was last used with', () => {
  const expenses = [
    { reason: 'Weekly shop', category: 'Food', date: '2025-03-10' },
    // Stored later but dated earlier: the later date decides.
    { reason: 'weekly shop ', category: 'Fun', date: '2025-03-02' },
    { reason: 'Bus', category: 'Transport', date: '2025-03-01' },
    { reason: 'Bus', category: 'Fun', date: '2025-03-01' },
    { reason: '', category: 'Food', date: '2025-03-05' },
    { reason: 'Joint top-up contribution \u2014 Bills', category: 'MISC', is_topup: true, topup_category: 'Bills', date: '2025-03-20' },
    { reason: 'Apples', category: 'Food', date: 'someday' },
    { reason: 'Apples', category: 'Fun', date: '2025-03-01' },
    'not an expense',
  ];
  const suggestions = reasonSuggestions(expenses);
  assert.deepEqual(suggestions, [
    { text: 'Apples', category: 'Fun' },
    // Of one day, the later entry.
    { text: 'Bus', category: 'Fun' },
    { text: 'Weekly shop', category: 'Food' },
  ]);
  const cases = [['weekly SHOP', 'Food'], [' Bus ', 'Fun'], ['Week', null], ['', null]];
  for (const [text, category] of cases) assert.equal(suggestedCategory(suggestions, text), category, text);
  assert.deepEqual(reasonSuggestions(undefined), []);
});
