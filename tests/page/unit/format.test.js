import { test } from 'node:test';
import assert from 'node:assert/strict';
import { money, friendlyDate, parseDate, addMonth, addDays, percent, plainAmount } from '../../../Data/static/js/core/format.js';

test('money shows the symbol and two decimals', () => {
  const cases = [
    [[1234.5, '\u00a3'], '\u00a31,234.50'],
    [[-3.2, '\u00a3'], '\u2212\u00a33.20'],
    [[0.125, '$'], '$0.12'],
    [[1e6, '\u20ac'], '\u20ac1,000,000.00'],
    [['12.5', '\u00a3'], '\u00a312.50'],
    [['oops', '\u00a3'], '\u00a30.00'],
    [[99.5, 'kr'], 'kr\u00a099.50'],
    [[-0.001, '\u00a3'], '\u00a30.00'],
    [[7, ''], '7.00'],
  ];
  for (const [[v, s], want] of cases) assert.equal(money(v, s), want, `money(${v}, ${s})`);
  assert.equal(plainAmount(2.675), '2.67');
});

test('dates read in a friendly form, from either stored form', () => {
  assert.equal(friendlyDate('2025-03-05'), '5 Mar 2025');
  assert.equal(friendlyDate('2025-3-5'), '5 Mar 2025');
  assert.equal(friendlyDate('05/03/2025'), '5 Mar 2025');
  assert.equal(friendlyDate('2025-02-30'), '2025-02-30');
  assert.equal(friendlyDate('soon'), 'soon');
  assert.equal(friendlyDate(null), '');
  assert.equal(parseDate('2024-02-29').d, 29);
  assert.equal(parseDate('2025-02-29'), null);
});

test('month steps hold to the month end', () => {
  assert.deepEqual(addMonth({ y: 2025, m: 1, d: 31 }), { y: 2025, m: 2, d: 28 });
  assert.deepEqual(addMonth({ y: 2025, m: 12, d: 5 }), { y: 2026, m: 1, d: 5 });
  assert.deepEqual(addDays({ y: 2025, m: 3, d: 1 }, -1), { y: 2025, m: 2, d: 28 });
});

test('percentages drop needless decimals', () => {
  assert.equal(percent(50), '50%');
  assert.equal(percent(33.333), '33.3%');
});

test('"newest first" lists go by date, the later entry first on one day, unreadable dates last', async () => {
  const { newestFirst } = await import('../../../Data/static/js/core/format.js');
  // entry order: [name, stored date]; both stored forms occur (expenses and joint transactions)
  const entries = [
    ['a', '2025-03-10'], ['b', '02/03/2025'], ['c', 'soon'], ['d', '2025-03-10'], ['e', '2025-03-01'],
    ['f', '15/03/2025'], ['g', null], ['h', '10/03/2025'],
  ];
  assert.deepEqual(newestFirst(entries, (e) => e[1]).map((e) => e[0]), ['f', 'h', 'd', 'a', 'b', 'e', 'g', 'c']);
  assert.deepEqual(newestFirst([], (e) => e), []);
  assert.deepEqual(entries.map((e) => e[0]).join(''), 'abcdefgh', 'the stored list is left as it is');
});
