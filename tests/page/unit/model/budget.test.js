import { test } from 'node:test';
import assert from 'node:assert/strict';
import { periodTotals, budgetCategorySpending, spendingByCategory, spendState, moneyMoved } from '../../../../Data/static/js/model/budget.js';

const expense = (amount, extra = {}) => ({ category: 'MISC', amount, budget_category: '', ...extra });

test('money in, money out and what is left', () => {
  const slot = {
    wage: 2000,
    additional_incomes: [{ amount: 100.1 }, { amount: 0.2 }],
    core_expenses: [{ amount: 900 }, { amount: '50.5' }],
    additional_expenses: [expense(10.1), expense(0.2)],
  };
  assert.deepEqual(periodTotals(slot), {
    wage: 2000, incomes: 100.3, moneyIn: 2100.3, core: 950.5, additional: 10.3, moneyOut: 960.8, left: 1139.5,
  });
  assert.equal(periodTotals(null).left, 0);
});

test('spending against a budget category turns at its warning percentage', () => {
  const cases = [[79.99, 100, 80, 'ok'], [80, 100, 80, 'warn'], [100, 100, 80, 'warn'], [100.01, 100, 80, 'over'],
    [0, 0, 80, 'ok'], [5, 0, 80, 'over'], [50, 100, 50, 'warn']];
  for (const [spent, allocated, warn, want] of cases) assert.equal(spendState(spent, allocated, warn), want, `${spent}/${allocated}@${warn}`);
});

test('budget categories add up the expenses that name them', () => {
  const slot = {
    budget_categories: [{ name: 'FOOD', allocated: 200, warn_pct: 80 }, { name: 'FUEL', allocated: 50 }],
    additional_expenses: [expense(150.5, { budget_category: 'FOOD' }), expense(20, { budget_category: 'FOOD' }),
      expense(60, { budget_category: 'food' }), expense(60, { budget_category: 'FUEL' })],
  };
  const rows = budgetCategorySpending(slot);
  assert.deepEqual(rows.map((r) => [r.name, r.spent, r.remaining, r.warnPct, r.state]),
    [['FOOD', 170.5, 29.5, 80, 'warn'], ['FUEL', 60, -10, 80, 'over']]);
});

test('spending by category, largest first', () => {
  const slot = { additional_expenses: [expense(5, { category: 'Fun' }), expense(20, { category: 'Food' }),
    expense(2, { category: '' }), expense(3, { category: 'Fun' }), expense(-1, { category: 'Refund' })] };
  assert.deepEqual(spendingByCategory(slot), [{ name: 'Food', amount: 20 }, { name: 'Fun', amount: 8 }, { name: 'MISC', amount: 2 }]);
});

test('money moved to savings, investments and the joint account is not spending', () => {
  const slot = { additional_expenses: [
    expense(50, { category: 'MISC', reason: 'Savings contribution \u2014 Emergency' }),
    expense(25.5, { category: 'MISC', reason: 'Investment \u2014 ISA' }),
    expense(40, { category: 'GROCERIES', reason: 'Top-up', is_topup: true }),
    expense(10, { category: 'MISC', reason: 'Top-up', is_topup: 'yes' }),
    expense(7, { category: 'MISC', reason: 'Parking', is_topup: false }),
    expense(3, { category: 'Fun', reason: 'Investment in a board game' }),
    expense(1, { category: 'MISC', reason: 'savings contribution \u2014 lower case is typed, not made' }),
    'junk',
  ] };
  assert.deepEqual(spendingByCategory(slot), [{ name: 'MISC', amount: 8 }, { name: 'Fun', amount: 3 }]);
  assert.deepEqual(moneyMoved(slot), { savings: 50, topups: 50, investments: 25.5, total: 125.5 });
  assert.deepEqual(moneyMoved(null), { savings: 0, topups: 0, investments: 0, total: 0 });
});
