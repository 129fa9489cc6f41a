import { test } from 'node:test';
import assert from 'node:assert/strict';
import { upcomingRows, dueDay, dueDayText, ordinal } from '../../../../Data/static/js/model/bills.js';
import { setLocale } from '../../../../Data/static/js/core/numbers.js';

// Dates below read as the en-GB locale writes them.
setLocale('en-GB');

test('next due dates are listed soonest first, ties in stored order', () => {
  const answer = [
    { name: 'Water', amount: 30, category: 'Bills', due_day: 20, next_date: '2025-03-20', days_until: 5 },
    { name: 'Phone', amount: 20, due_day: 16, next_date: '2025-03-16', days_until: 1 },
    { name: 'Gym', amount: 25.5, due_day: 20, next_date: '2025-03-20', days_until: 5 },
    { name: 'Rent', amount: 900, due_day: 15, next_date: '2025-04-15', days_until: 31 },
  ];
  assert.deepEqual(upcomingRows(answer).map((r) => [r.name, r.date, r.when, r.amount]), [
    ['Phone', '16 Mar 2025', 'tomorrow', 20],
    ['Water', '20 Mar 2025', 'in 5 days', 30],
    ['Gym', '20 Mar 2025', 'in 5 days', 25.5],
    ['Rent', '15 Apr 2025', 'in 31 days', 900],
  ]);
  assert.deepEqual(upcomingRows([]), []);
  assert.deepEqual(upcomingRows(null), []);
});

test('a due day reads as the listing reads it', () => {
  const cases = [
    [{}, 1, 'the 1st of each month'],
    [{ due_day: 15 }, 15, 'the 15th of each month'],
    [{ due_day: 15.9 }, 15, 'the 15th of each month'],
    [{ due_day: '22' }, 22, 'the 22nd of each month'],
    [{ due_day: 31 }, 31, 'the 31st, or the month\u2019s last day'],
    [{ due_day: 40 }, 40, 'the last day of each month'],
    [{ due_day: 0 }, null, 'no day of the month'],
    [{ due_day: -3 }, null, 'no day of the month'],
    [{ due_day: '1.5' }, null, 'no day of the month'],
  ];
  for (const [bill, day, text] of cases) {
    assert.equal(dueDay(bill), day, JSON.stringify(bill));
    assert.equal(dueDayText(bill), text, JSON.stringify(bill));
  }
  assert.deepEqual([1, 2, 3, 4, 11, 12, 13, 21, 22, 23, 31].map(ordinal),
    ['1st', '2nd', '3rd', '4th', '11th', '12th', '13th', '21st', '22nd', '23rd', '31st']);
});
