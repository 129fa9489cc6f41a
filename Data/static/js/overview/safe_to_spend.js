// What can still be spent each day until the period ends: what is left, less
// the bills that fall due before the end, shared over the days that remain.
import { fval, round2, wholeOr } from '../core/numbers.js';
import { parseDate, compareDates, daysInMonth, dayForm } from '../core/format.js';
import { isObject, textOf } from '../model/values.js';

const dayNumber = (p) => Date.UTC(p.y, p.m - 1, p.d) / 86400000;

// The days a bill with due day d falls due after today and on or before end,
// monthly, on the month's last day when the month is shorter. A bill due
// today counts as paid, as the bill listing has it. [] when d names no day.
export function dueDates(d, today, end) {
  if (!Number.isInteger(d) || d < 1) return [];
  const dates = [];
  let y = today.y;
  let m = today.m;
  while (y < end.y || (y === end.y && m <= end.m)) {
    const date = { y, m, d: Math.min(d, daysInMonth(y, m)) };
    if (compareDates(date, today) > 0 && compareDates(date, end) <= 0) dates.push(date);
    [y, m] = m === 12 ? [y + 1, 1] : [y, m + 1];
  }
  return dates;
}

const sameName = (a, b) => a.trim().toLowerCase() === b.trim().toLowerCase();

// The period's safe-to-spend figures for today ({y, m, d}):
// - state "no end" (the last day does not read), "ended" (it has passed) or "open";
// - days: the days left, today and the last day included;
// - bills: [{name, amount, date, counted}] due before the end, soonest first;
//   counted is true for a bill named like one of the slot's core expenses,
//   which the money out already holds, so it is not taken again;
// - billsDue: what the bills not yet counted take; safe: left less billsDue;
// - perDay: safe shared over the days, in cents (negative when overspent).
export function safeToSpend({ periodEnd, left, bills, coreExpenses = [], today }) {
  const end = parseDate(periodEnd);
  if (!end) return { state: 'no end' };
  if (compareDates(today, end) > 0) return { state: 'ended', end };
  const days = dayNumber(end) - dayNumber(today) + 1;
  const coreNames = (Array.isArray(coreExpenses) ? coreExpenses : []).filter(isObject)
    .map((c) => textOf(c.name)).filter((n) => n.trim() !== '');
  const due = [];
  (Array.isArray(bills) ? bills : []).forEach((b, order) => {
    if (!isObject(b)) return;
    const day = 'due_day' in b ? wholeOr(b.due_day, null) : 1;
    const name = textOf(b.name);
    const counted = name.trim() !== '' && coreNames.some((n) => sameName(n, name));
    for (const date of dueDates(day, today, end)) due.push({ name, amount: fval(b.amount), date: dayForm(date), counted, order });
  });
  due.sort((a, b) => a.date.localeCompare(b.date) || a.order - b.order);
  const billsDue = round2(due.filter((b) => !b.counted).reduce((n, b) => n + b.amount, 0));
  const safe = round2(fval(left) - billsDue);
  return {
    state: 'open', end, days, billsDue, safe,
    perDay: round2(safe / days),
    bills: due.map(({ order, ...b }) => b),
  };
}
