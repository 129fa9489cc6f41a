import { test } from 'node:test';
import assert from 'node:assert/strict';
import { periodSeries, balanceSeries, goalProgress } from '../../../Data/static/js/trends/series.js';

const slot = (extra) => ({ wage: 2000, core_expenses: [{ amount: 500 }], additional_expenses: [{ amount: 0.1 }, { amount: 0.2 }],
  additional_incomes: [{ amount: 100 }], savings: { Rainy: 50, Trip: '25.5' }, ...extra });

// Two members; the active one (1) has no part in the January period.
const doc = {
  active_profile: 1,
  periods: {
    March: { period_start: '2025-03-01', profiles: { 1: slot({ debt_snapshots: { Loan: 900, Car: 4000 }, card_snapshots: { Visa: 120 } }) } },
    January: { period_start: '2025-01-01', profiles: { 0: slot() } },
    February: { period_start: '2025-02-01', profiles: { 1: slot({ wage: 2100, debt_snapshots: { Loan: 1000 } }) } },
    Undated: { profiles: { 1: slot({ savings: {} }) } },
  },
  goals: [{ name: 'Sofa', current: 300, target: 1200 }, { name: 'Zero', target: 0 }, 'not a goal'],
};

test('periods run oldest first, undated last, with gaps where the member has no part', () => {
  const s = periodSeries(doc);
  assert.deepEqual(s.names, ['January', 'February', 'March', 'Undated']);
  assert.deepEqual(s.labels, ['1 Jan 2025', '1 Feb 2025', '1 Mar 2025', 'Undated']);
  assert.deepEqual(s.moneyIn, [null, 2200, 2100, 2100]);
  assert.deepEqual(s.moneyOut, [null, 500.3, 500.3, 500.3], 'sums are rounded to cents, 0.1 + 0.2 included');
  assert.deepEqual(s.savings, [null, 75.5, 75.5, 0]);
});

test('balances follow each name across the snapshots, first appearance first', () => {
  const debts = balanceSeries(doc, 'debt_snapshots');
  assert.deepEqual(debts.series, [
    { name: 'Loan', values: [null, 1000, 900, null] },
    { name: 'Car', values: [null, null, 4000, null] },
  ]);
  assert.deepEqual(balanceSeries(doc, 'card_snapshots').series, [{ name: 'Visa', values: [null, null, 120, null] }]);
  assert.deepEqual(balanceSeries({}, 'debt_snapshots'), { labels: [], names: [], series: [] });
});

test('goal progress reads any stored goal, a zero target giving no progress', () => {
  assert.deepEqual(goalProgress(doc), [
    { name: 'Sofa', current: 300, target: 1200, fraction: 0.25 },
    { name: 'Zero', current: 0, target: 0, fraction: 0 },
  ]);
});
