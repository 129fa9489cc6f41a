import { test } from 'node:test';
import { heldTotals } from '../../../Data/static/js/model/periods.js';
import assert from 'node:assert/strict';
import {
  potEntries, potTotal, potChoices, investmentSources, investmentSource, savingsPreview, investmentPreview,
  potActivity, potFlows, investmentRows, investmentPotRows, potRows, heldTotal, deadlineInfo, progressPercent, goalRows,
} from '../../../Data/static/js/savings/figures.js';

test('pots are read in stored order; contributions may go to savings types the period lacks', () => {
  const slot = { savings: { Holiday: 0.1, 'Emergency fund': '0.2', '': 5 } };
  assert.deepEqual(potEntries(slot), [{ name: 'Holiday', amount: 0.1 }, { name: 'Emergency fund', amount: 0.2 }, { name: '', amount: 5 }]);
  assert.equal(potTotal(slot), 5.3);
  assert.equal(potTotal({ savings: { a: 0.1, b: 0.2 } }), 0.3);
  assert.deepEqual(potChoices(slot, ['Emergency fund', 'Car', 7]), ['Holiday', 'Emergency fund', '', 'Car']);
  assert.deepEqual(potEntries({}), []);
  assert.deepEqual(potChoices(null, []), []);
});

test('an investment source choice becomes the source and pot the service takes', () => {
  const pots = ['Emergency fund', 'pot:0'];
  const values = investmentSources(pots).map((o) => o.value);
  assert.deepEqual(values, ['wage', 'pot:0', 'pot:1', 'other']);
  for (const [choice, want] of [
    ['wage', { source: 'wage', source_pot: '' }],
    ['pot:0', { source: 'savings', source_pot: 'Emergency fund' }],
    ['pot:1', { source: 'savings', source_pot: 'pot:0' }],
    ['pot:2', { source: 'other', source_pot: '' }], // a pot gone since the form was drawn
    ['other', { source: 'other', source_pot: '' }],
  ]) assert.deepEqual(investmentSource(choice, pots), want, choice);
});

test('previews leave in a pot what the service will store', () => {
  // A contribution rounds the sum: 10.555 is held just below, so it rounds down.
  assert.deepEqual(savingsPreview({ savings: { A: 10.555 } }, 'A', 0), { before: 10.555, after: 10.55 });
  assert.deepEqual(savingsPreview({ savings: { A: 1.1 } }, 'A', '2.2'), { before: 1.1, after: 3.3 });
  assert.deepEqual(savingsPreview({}, 'New', 12.345), { before: 0, after: 12.35 });
  // An investment from a pot is floored at zero and not rounded.
  assert.deepEqual(investmentPreview({ savings: { E: 150 } }, 'E', 200), { before: 150, after: 0, short: 50 });
  assert.deepEqual(investmentPreview({ savings: { E: 0.3 } }, 'E', 0.1), { before: 0.3, after: 0.19999999999999998, short: 0 });
  assert.deepEqual(investmentPreview({ savings: {} }, 'E', 5), { before: 0, after: 0, short: 5 });
});

const expense = (reason, amount, date) => ({ category: 'MISC', reason, amount, date, notes: '' });

test('the moves in and out of the pots are the records the period holds, newest first', () => {
  const period = {
    transfers: [
      { date: '05/03/2025', type: 'Joint (Bills) \u2192 Holiday', amount: 25, dest_type: 'savings', dest_name: 'Holiday', is_topup: false },
      { date: '06/03/2025', type: 'Joint (Bills) \u2192 Personal income', amount: 9, dest_type: 'personal', dest_name: '', is_topup: false },
      { date: '07/03/2025', type: 'Top-Up (Me: 10.00)', amount: 10, is_topup: true },
    ],
  };
  const slot = {
    additional_expenses: [
      expense('Savings contribution \u2014 Emergency fund', 50, '2025-03-04'),
      expense('Weekly shop', 80, '2025-03-09'),
      expense('Investment \u2014 Index', 100, '2025-03-09'),
      expense('Savings contribution \u2014 Holiday', -5, '2025-03-10'),
    ],
    investment_contributions: [
      { type: 'Index', amount: 200, source: 'savings', date: '08/03/2025', source_pot: 'Emergency fund' },
      { type: 'Index', amount: 100, source: 'wage', date: '09/03/2025', source_pot: '' },
      { type: 'Bonds', amount: 30, source: 'savings', date: '09/03/2025', source_pot: '' },
    ],
    savings_deposits: [{ pot: 'Holiday', amount: 12, date: 'sometime', note: 'Birthday money' }, 'not a record'],
    savings_withdrawals: [{ name: 'Holiday', amount: '3', date: '2025-03-01' }],
  };
  const moves = potActivity(period, slot).map((m) => [m.kind, m.pot, m.amount, m.date, m.what]);
  assert.deepEqual(moves, [
    ['in', 'Holiday', -5, '2025-03-10', 'From your wage'],
    ['out', 'Emergency fund', 200, '08/03/2025', 'Invested in Index'],
    ['in', 'Holiday', 25, '05/03/2025', 'From the joint account'],
    ['in', 'Emergency fund', 50, '2025-03-04', 'From your wage'],
    ['out', 'Holiday', 3, '2025-03-01', 'Withdrawal'],
    ['in', 'Holiday', 12, 'sometime', 'Birthday money'],
  ]);
  assert.deepEqual(potFlows(period, slot), { fromWage: 45, invested: 200 });
  assert.deepEqual(potActivity(null, null), []);
});

test('investment contributions are listed with where the money came from', () => {
  const slot = { investment_contributions: [
    { type: 'Index', amount: 0.1, source: 'wage', date: '08/03/2025', source_pot: '' },
    { type: 'Index', amount: 0.2, source: 'savings', date: '08/03/2025', source_pot: 'Holiday' },
    { type: 'Bonds', amount: 1, source: 'savings', date: '08/03/2025', source_pot: '' },
    { type: 'Gold', amount: 2, source: 'other', date: '08/03/2025', source_pot: '' },
    { type: 'Gold', amount: 3, source: 'Gift', date: '08/03/2025', source_pot: '' },
    null,
  ] };
  const { rows, total } = investmentRows(slot);
  assert.deepEqual(rows.map((r) => r.from), ['Wage', 'Savings pot: Holiday', 'Savings (no pot)', 'Elsewhere', 'Gift']);
  assert.equal(total, 6.3);
});

test('pots and investment pots show what went in this period beside what they hold over the periods so far', () => {
  const contributions = (...list) => ({ investment_contributions: list.map(([type, amount]) => ({ type, amount })) });
  const march = { ...contributions(['Index', 100], ['Pension', 50]), savings: { Holiday: 20, '': 1 } };
  // The index's running totals per member, as the service gives them.
  const index = [
    { name: 'Feb', members: { 1: { savings_held: { Emergency: 200 }, investments_held: { Index: 0.3 } } } },
    { name: 'Mar', members: { 1: { savings_held: { Emergency: 200, Holiday: '20.1', '': 1 },
      investments_held: { Index: 100.3, Pension: 50 } }, 0: { investments_held: { Index: 999 } } } },
    { name: 'Odd', members: { 1: { savings_held: ['Emergency'], investments_held: 'Index' } } },
  ];
  const profile = { investment_pots: [{ name: 'Index', notes: '' }, { name: 'Gold', notes: 'coins' },
    { name: 'constructor', notes: '' }, 'junk'] };
  assert.deepEqual(investmentPotRows(index, profile, 1, march, 'Mar'), [
    { name: 'Index', notes: '', thisPeriod: 100, held: 100.3 },
    { name: 'Gold', notes: 'coins', thisPeriod: 0, held: 0 },
    { name: 'constructor', notes: '', thisPeriod: 0, held: 0 },
  ]);
  assert.deepEqual(investmentPotRows(index, profile, 1, null, 'Feb').map((r) => [r.thisPeriod, r.held]), [[0, 0.3], [0, 0], [0, 0]]);
  assert.deepEqual(investmentPotRows(index, null, 0, null, 'Mar'), []);

  const held = heldTotals(index, 'Mar', 1);
  assert.deepEqual(held, { Emergency: 200, Holiday: 20.1, '': 1 });
  // The period's own pots first, then a pot that only earlier periods filled.
  assert.deepEqual(potRows(march, held), [
    { name: 'Holiday', amount: 20, held: 20.1 }, { name: '', amount: 1, held: 1 }, { name: 'Emergency', amount: 0, held: 200 },
  ]);
  assert.equal(heldTotal(held), 221.1);
  for (const [name, position] of [['Odd', 1], ['Mar', 5], ['None', 1]]) {
    assert.deepEqual(heldTotals(index, name, position), {}, `${name} ${position}`);
  }
});

test('a deadline reads relative to today', () => {
  const today = { y: 2025, m: 3, d: 15 };
  for (const [deadline, state, relative] of [
    ['2025-03-15', 'today', 'today'],
    ['2025-03-16', 'ahead', 'tomorrow'],
    ['2025-03-14', 'past', 'yesterday'],
    ['2025-03-25', 'ahead', 'in 10 days'],
    ['2025-04-15', 'ahead', 'in 4 weeks'],
    ['2025-09-01', 'ahead', 'in 6 months'],
    ['2028-03-15', 'ahead', 'in 3 years'],
    ['01/03/2025', 'past', '2 weeks ago'],
    ['2024-12-15', 'past', '3 months ago'],
    ['next summer', 'text', ''],
    ['2025-02-30', 'text', ''],
    ['', 'none', ''],
    [null, 'none', ''],
  ]) {
    const d = deadlineInfo(deadline, today);
    assert.deepEqual([d.state, d.relative], [state, relative], String(deadline));
  }
});

test('goal progress never reads 100% short of the target', () => {
  for (const [current, target, want] of [
    [300, 1200, 25], [1199.99, 1200, 99], [1200, 1200, 100], [0.7, 0.7, 100], [1500, 1200, 125],
    [-50, 1000, -5], [10, 0, null], [0, -5, null],
  ]) assert.equal(progressPercent(current, target), want, `${current} of ${target}`);
});

test('goals keep the positions by which they are addressed, and say what they lack', () => {
  const today = { y: 2025, m: 3, d: 15 };
  const goals = [
    { name: 'Sofa', target: 1200, current: 300, deadline: '2025-09-01' },
    'not a goal',
    { name: 'Trip', target: '500', current: 600, deadline: '2025-01-01' },
    { name: 'Car', target: 8000, current: 100, deadline: '2025-01-01' },
    { name: 'Old', target: 10 },
  ];
  const rows = goalRows(goals, today);
  assert.deepEqual(rows.map((g) => [g.index, g.name, g.remaining, g.percent, g.reached, g.overdue, g.canContribute]), [
    [0, 'Sofa', 900, 25, false, false, true],
    [2, 'Trip', 0, 120, true, false, true],
    [3, 'Car', 7900, 1, false, true, true],
    [4, 'Old', 10, 0, false, false, false],
  ]);
  assert.deepEqual(goalRows(undefined, today), []);
});
