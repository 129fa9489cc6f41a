import { test } from 'node:test';
import assert from 'node:assert/strict';
import { periodSeries, balanceSeries, goalProgress, rangeChoices, indexInRange } from '../../../Data/static/js/trends/series.js';
import { setLocale } from '../../../Data/static/js/core/numbers.js';

// Dates below read as the en-GB locale writes them.
setLocale('en-GB');

// A member's figures as the index gives them.
const figures = (extra) => ({ money_in: 2200, money_out: 500.3, savings: 75.5, debt_snapshots: {}, card_snapshots: {},
  ...extra });

// Two members; the active one (1) has no part in the January period. Stored
// order is not the order of dates.
const index = [
  { name: 'March', period_start: '2025-03-01', members: { 1: figures({ money_in: 2100,
    debt_snapshots: { Loan: 900, Car: 4000 }, card_snapshots: { Visa: 120 } }) } },
  { name: 'January', period_start: '2025-01-01', members: { 0: figures() } },
  { name: 'February', period_start: '2025-02-01', members: { 1: figures({ debt_snapshots: { Loan: '1000' } }) } },
  { name: 'Undated', period_start: null, members: { 1: figures({ savings: 0, money_out: 'x' }) } },
];

test('periods run oldest first, undated last, with gaps where the member has no part', () => {
  const s = periodSeries(index, 1);
  assert.deepEqual(s.names, ['January', 'February', 'March', 'Undated']);
  assert.deepEqual(s.labels, ['1 Jan 2025', '1 Feb 2025', '1 Mar 2025', 'Undated']);
  assert.deepEqual(s.moneyIn, [null, 2200, 2100, 2200]);
  assert.deepEqual(s.moneyOut, [null, 500.3, 500.3, 0], 'a figure that is no number reads as 0');
  assert.deepEqual(s.savings, [null, 75.5, 75.5, 0]);
  assert.deepEqual(periodSeries(index, 0).moneyIn, [2200, null, null, null], 'the other member\u2019s part');
});

test('balances follow each name across the snapshots, first appearance first', () => {
  const debts = balanceSeries(index, 1, 'debt_snapshots');
  assert.deepEqual(debts.series, [
    { name: 'Loan', values: [null, 1000, 900, null] },
    { name: 'Car', values: [null, null, 4000, null] },
  ]);
  assert.deepEqual(balanceSeries(index, 1, 'card_snapshots').series, [{ name: 'Visa', values: [null, null, 120, null] }]);
  assert.deepEqual(balanceSeries([], 0, 'debt_snapshots'), { labels: [], names: [], series: [] });
  assert.deepEqual(balanceSeries([{ name: 'A', members: { 0: { debt_snapshots: [5] } } }], 0, 'debt_snapshots').series, [],
    'snapshots that are not a record hold no balance');
});

test('goal progress reads any stored goal, a zero target giving no progress', () => {
  const doc = { goals: [{ name: 'Sofa', current: 300, target: 1200 }, { name: 'Zero', target: 0 }, 'not a goal'] };
  assert.deepEqual(goalProgress(doc), [
    { name: 'Sofa', current: 300, target: 1200, fraction: 0.25 },
    { name: 'Zero', current: 0, target: 0, fraction: 0 },
  ]);
});

test('a range runs from one period to another in the charts\u2019 order, both included', () => {
  assert.deepEqual(rangeChoices(index).map((c) => c.value), ['January', 'February', 'March', 'Undated']);
  const cases = [
    ['', '', ['January', 'February', 'March', 'Undated']],
    ['February', '', ['February', 'March', 'Undated']],
    ['', 'February', ['January', 'February']],
    ['February', 'March', ['February', 'March']],
    ['March', 'March', ['March']],
    ['March', 'January', ['January', 'February', 'March'], 'the wrong way round'],
    ['Gone', 'February', ['January', 'February'], 'a period that no longer exists leaves its end open'],
    [null, undefined, ['January', 'February', 'March', 'Undated']],
  ];
  for (const [from, to, names, why] of cases) {
    const within = indexInRange(index, from, to);
    assert.deepEqual(within.map((e) => e.name), names, why || `${from}..${to}`);
    // the series follow the range, figures and all
    assert.deepEqual(periodSeries(within, 1).names, names);
  }
  assert.deepEqual(periodSeries(indexInRange(index, 'February', 'March'), 1).moneyIn, [2200, 2100]);
  assert.deepEqual(indexInRange([], 'a', 'b'), []);
});
