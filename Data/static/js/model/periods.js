// What the page reads of periods: which one is current, the active member's part
// of it, the switcher's list, the dates a new period starts from, and what a
// delete takes away. The page holds only the current period whole; the others
// it knows from the index, one entry per period in stored order:
// {name, period_start, period_end, locked, joint_transactions, transfers,
//  members: {"<position>": {money_in, money_out, savings, investments, counts, ...}}}.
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

// The entries of an index that the page can read: records with a name.
export function indexEntries(index) {
  return Array.isArray(index) ? index.filter((e) => isObject(e) && typeof e.name === 'string') : [];
}

// The index entry of the period called name, or null.
export function indexEntry(index, name) {
  return indexEntries(index).find((e) => e.name === name) || null;
}

// The member at position's figures in an index entry, or null when the period
// holds no part of theirs.
export function memberFigures(entry, position) {
  const members = isObject(entry) && isObject(entry.members) ? entry.members : {};
  const m = members[String(position)];
  return isObject(m) ? m : null;
}

// What the member's pots (or investments, kind "investments_held") hold over
// every period up to and including the one named: the running totals the
// service keeps in the view's index, by name. {} when it has none.
export function heldTotals(index, periodName, position, kind = 'savings_held') {
  const m = memberFigures(indexEntry(index, periodName), position);
  const held = m && isObject(m[kind]) ? m[kind] : {};
  const out = {};
  for (const [name, amount] of Object.entries(held)) out[name] = fval(amount);
  return out;
}

// The joint money left unallocated in the periods before the one named, as
// the view's index carries it (0 when it has none).
export function carriedLeftover(index, periodName) {
  const e = indexEntry(index, periodName);
  return e ? fval(e.joint_leftover_carried) : 0;
}

// Index entries made from a whole document's periods (a backup's), with what
// the switcher and a summary read of them.
export function indexOfDocument(doc) {
  return Object.entries(periodsOf(doc)).map(([name, p]) => ({
    name,
    period_start: isObject(p) ? p.period_start ?? null : null,
    period_end: isObject(p) ? p.period_end ?? null : null,
    locked: isLocked(p),
  }));
}

// The periods for the switcher, newest first by their first day; periods whose
// dates do not read come last, by name. Each keeps its index entry.
export function periodList(index) {
  const list = indexEntries(index).map((e) => ({
    entry: e,
    name: e.name,
    start: parseDate(e.period_start),
    end: parseDate(e.period_end),
    locked: countsAsTrue(e.locked),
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
export function newPeriodDefaults(doc, index, now = new Date()) {
  let start = null;
  for (const e of indexEntries(index)) {
    const end = parseDate(e.period_end);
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

const number = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

// What deleting a period removes, from its index entry: its entries for every
// member and its ledger.
export function deletionSummary(entry) {
  const e = isObject(entry) ? entry : {};
  const slots = isObject(e.members) ? Object.values(e.members).filter(isObject) : [];
  const sum = (key) => slots.reduce((n, m) => n + (isObject(m.counts) ? number(m.counts[key]) : 0), 0);
  return {
    members: slots.length,
    expenses: sum('additional_expenses'),
    incomes: sum('additional_incomes'),
    coreExpenses: sum('core_expenses'),
    jointTransactions: number(e.joint_transactions),
    transfers: number(e.transfers),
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
