// A member's period in figures: money in and out, what is left, and spending
// against each budget category. Sums of what the document holds; nothing here
// is stored.
import { fval, round2, sumOf, wholeOr } from '../core/numbers.js';
import { isObject } from './values.js';
import { countsAsTrue } from './periods.js';

const list = (v) => (Array.isArray(v) ? v : []);

// Money in (wage and incomes) against money out (core and additional expenses).
export function periodTotals(slot) {
  const s = isObject(slot) ? slot : {};
  const wage = fval(s.wage);
  const incomes = sumOf(s.additional_incomes);
  const core = sumOf(s.core_expenses);
  const additional = sumOf(s.additional_expenses);
  const moneyIn = round2(wage + incomes);
  const moneyOut = round2(core + additional);
  return {
    wage: round2(wage),
    incomes: round2(incomes),
    moneyIn,
    core: round2(core),
    additional: round2(additional),
    moneyOut,
    left: round2(moneyIn - moneyOut),
  };
}

// How far spending stands against an allocation: "ok", "warn" from the
// warning percentage on, "over" past the allocation.
export function spendState(spent, allocated, warnPct) {
  if (spent > allocated) return 'over';
  if (allocated > 0 && spent >= (allocated * warnPct) / 100) return 'warn';
  return 'ok';
}

// Each budget category of the period with what its expenses add up to.
export function budgetCategorySpending(slot) {
  const s = isObject(slot) ? slot : {};
  const spentBy = new Map();
  for (const e of list(s.additional_expenses)) {
    if (!isObject(e) || typeof e.budget_category !== 'string' || !e.budget_category) continue;
    spentBy.set(e.budget_category, (spentBy.get(e.budget_category) || 0) + fval(e.amount));
  }
  return list(s.budget_categories).filter(isObject).map((c) => {
    const name = typeof c.name === 'string' ? c.name : String(c.name ?? '');
    const allocated = fval(c.allocated);
    const warnPct = wholeOr(c.warn_pct, 80);
    const spent = round2(spentBy.get(name) || 0);
    return {
      name,
      allocated,
      warnPct,
      spent,
      remaining: round2(allocated - spent),
      fraction: allocated > 0 ? spent / allocated : spent > 0 ? Infinity : 0,
      state: spendState(spent, allocated, warnPct),
    };
  });
}

// The reasons Velmora writes on the expenses that money from the wage makes
// when it is put aside or invested.
export const SAVINGS_REASON = 'Savings contribution \u2014 ';
export const INVESTMENT_REASON = 'Investment \u2014 ';

// Which kind of moved money an expense is: money put into a savings pot or an
// investment from the wage, or the user's part of a joint top-up; null for
// spending.
export function movedKind(expense) {
  if (countsAsTrue(expense.is_topup)) return 'topups';
  const reason = typeof expense.reason === 'string' ? expense.reason : '';
  if (reason.startsWith(SAVINGS_REASON)) return 'savings';
  if (reason.startsWith(INVESTMENT_REASON)) return 'investments';
  return null;
}

// Additional expenses added up by their category, largest first; money moved
// rather than spent (movedKind) is left out, for moneyMoved to show.
export function spendingByCategory(slot) {
  const s = isObject(slot) ? slot : {};
  const by = new Map();
  for (const e of list(s.additional_expenses)) {
    if (!isObject(e) || movedKind(e)) continue;
    const name = typeof e.category === 'string' && e.category ? e.category : 'MISC';
    by.set(name, (by.get(name) || 0) + fval(e.amount));
  }
  return [...by.entries()]
    .map(([name, amount]) => ({ name, amount: round2(amount) }))
    .filter((r) => r.amount > 0)
    .sort((a, b) => b.amount - a.amount || (a.name < b.name ? -1 : 1));
}

// The expenses of the period that moved money rather than spent it, added up
// by kind: {savings, topups, investments, total}.
export function moneyMoved(slot) {
  const s = isObject(slot) ? slot : {};
  const sums = { savings: 0, topups: 0, investments: 0 };
  for (const e of list(s.additional_expenses)) {
    const kind = isObject(e) ? movedKind(e) : null;
    if (kind) sums[kind] += fval(e.amount);
  }
  const out = { savings: round2(sums.savings), topups: round2(sums.topups), investments: round2(sums.investments) };
  return { ...out, total: round2(sums.savings + sums.topups + sums.investments) };
}
