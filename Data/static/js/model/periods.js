// What the page reads of periods: which one is current, the active member's part
// of it, the switcher's list, the dates a new period starts from, and what a
// delete takes away.
import { fval, wholeOr } from '../core/numbers.js';
import { parseDate, addDays, addMonth, compareDates, longDate, today as todayOf } from '../core/format.js';
import { isObject } from './values.js';

// Whether a stored flag counts as true (false, null, 0, "", [] and {} do not).
export function countsAsTrue(v) {
  if (Array.isArray(v)) return v.length > 0;
  if (isObject(v)) return Object.keys(v).length > 0;
  return !!v;
}

export function periodsOf(doc) {
  return doc && isObject(doc.periods) ? doc.periods : {};
}

// The current period's name, or null when no period is current.
export function currentName(doc) {
  const name = doc && doc.current_period;
  if (!countsAsTrue(name) || typeof name !== 'string') return null;
  return Object.prototype.hasOwnProperty.call(periodsOf(doc), name) ? name : null;
}

export function currentPeriod(doc) {
  const name = currentName(doc);
  return name === null ? null : periodsOf(doc)[name];
}

export function activePosition(doc) {
  return wholeOr(doc && doc.active_profile, 0);
}

export function activeProfile(doc) {
  const profiles = doc && Array.isArray(doc.profiles) ? doc.profiles : [];
  const p = profiles[activePosition(doc)];
  return isObject(p) ? p : null;
}

// The active member's part of a period, or null when the period holds none.
export function activeSlot(doc, period) {
  if (!isObject(period) || !isObject(period.profiles)) return null;
  const slot = period.profiles[String(activePosition(doc))];
  return isObject(slot) ? slot : null;
}

export function isLocked(period) {
  return isObject(period) && countsAsTrue(period.locked);
}

// The periods for the switcher, newest first by their first day; periods whose
// dates do not read come last, by name.
export function periodList(doc) {
  const list = Object.entries(periodsOf(doc)).map(([name, p]) => ({
    name,
    start: parseDate(isObject(p) ? p.period_start : null),
    end: parseDate(isObject(p) ? p.period_end : null),
    locked: isLocked(p),
  }));
  list.sort((a, b) => {
    if (a.start && b.start) return compareDates(b.start, a.start) || (a.name < b.name ? -1 : 1);
    if (a.start || b.start) return a.start ? -1 : 1;
    return a.name < b.name ? -1 : a.name > b.name ? 1 : 0;
  });
  return list;
}

// Dates for a new period: the day after the latest period's end (today when
// there is none) to the day before the same date a month later; the wage is the
// active member's usual wage.
export function newPeriodDefaults(doc, now = new Date()) {
  let start = null;
  for (const p of Object.values(periodsOf(doc))) {
    const end = parseDate(isObject(p) ? p.period_end : null);
    if (end && (!start || compareDates(end, start) > 0)) start = end;
  }
  start = start ? addDays(start, 1) : todayOf(now);
  const end = addDays(addMonth(start), -1);
  const profile = activeProfile(doc);
  return { start, end, wage: profile ? fval(profile.global_wage) : 0 };
}

// Why the typed dates of a new period cannot make one, '' when they can: both
// must be dates, and the last day may not come before the first (one day is a
// period).
export function newPeriodProblem(startText, endText) {
  const start = parseDate(startText);
  const end = parseDate(endText);
  if (!start) return 'Choose the period\u2019s first day.';
  if (!end) return 'Choose the period\u2019s last day.';
  if (compareDates(end, start) < 0) {
    return `The last day comes before the first day. Choose a last day on or after ${longDate(start)}.`;
  }
  return '';
}

const count = (v) => (Array.isArray(v) ? v.length : 0);

// What deleting a period removes: its entries for every member and its ledger.
export function deletionSummary(period) {
  const slots = isObject(period) && isObject(period.profiles) ? Object.values(period.profiles) : [];
  const sum = (key) => slots.reduce((n, s) => n + (isObject(s) ? count(s[key]) : 0), 0);
  return {
    members: slots.length,
    expenses: sum('additional_expenses'),
    incomes: sum('additional_incomes'),
    coreExpenses: sum('core_expenses'),
    jointTransactions: isObject(period) ? count(period.joint_transactions) : 0,
    transfers: isObject(period) ? count(period.transfers) : 0,
  };
}

// The date a new entry of the period is given at first: today while the period
// runs, else its nearest end (a period looked at afterwards gets its last day).
export function entryDate(period, now = new Date()) {
  const t = todayOf(now);
  const start = parseDate(isObject(period) ? period.period_start : null);
  const end = parseDate(isObject(period) ? period.period_end : null);
  if (end && compareDates(t, end) > 0) return end;
  if (start && compareDates(t, start) < 0) return start;
  return t;
}
