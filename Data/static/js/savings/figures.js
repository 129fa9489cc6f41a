// Savings, investments and goals in figures: the pots of a period and what a
// contribution will leave in them, the moves in and out of the pots that the
// document records, the period's investment contributions, and each goal's
// progress. Everything here is read from the view; nothing is stored.
import { fval, round2 } from '../core/numbers.js';
import { parseDate, compareDates } from '../core/format.js';
import { countsAsTrue, heldTotals } from '../model/periods.js';
import { isObject } from '../model/values.js';
import { SAVINGS_REASON } from '../model/budget.js';

const list = (v) => (Array.isArray(v) ? v : []);
const text = (v) => (typeof v === 'string' ? v : v === null || v === undefined ? '' : String(v));

// The reasons Velmora writes on the expenses that money from the wage makes.
export { SAVINGS_REASON, INVESTMENT_REASON } from '../model/budget.js';

// The service books an expense only for the source "wage"; any other text
// moves the money without booking it. The page sends "other" for that.
export const WAGE = 'wage';
export const ELSEWHERE = 'other';
export const FROM_SAVINGS = 'savings';

// A pot as it reads: the empty name is a pot too.
export const potLabel = (name) => name || '(no name)';

// The period's pots in stored order: [{name, amount}].
export function potEntries(slot) {
  const savings = isObject(slot) && isObject(slot.savings) ? slot.savings : {};
  return Object.entries(savings).map(([name, amount]) => ({ name, amount: fval(amount) }));
}

export function potTotal(slot) {
  return round2(potEntries(slot).reduce((n, p) => n + p.amount, 0));
}

// The pots a contribution can go to: the period's own, then the household's
// savings types that the period lacks (a contribution creates them).
export function potChoices(slot, savingsTypes = []) {
  const names = potEntries(slot).map((p) => p.name);
  for (const t of savingsTypes) if (typeof t === 'string' && !names.includes(t)) names.push(t);
  return names;
}

function potAmount(slot, name) {
  const savings = isObject(slot) && isObject(slot.savings) ? slot.savings : {};
  return Object.prototype.hasOwnProperty.call(savings, name) ? fval(savings[name]) : 0;
}

// Where money put into a pot comes from.
export function savingsSources() {
  return [
    { value: WAGE, label: 'My wage' },
    { value: ELSEWHERE, label: 'Elsewhere' },
  ];
}

// Where money for an investment comes from: the wage, one of the period's pots
// (chosen by position, so any pot name fits in a select's value), elsewhere.
export function investmentSources(pots) {
  return [
    { value: WAGE, label: 'My wage' },
    ...pots.map((name, i) => ({ value: `pot:${i}`, label: `Pot: ${potLabel(name)}` })),
    { value: ELSEWHERE, label: 'Elsewhere' },
  ];
}

// The source and source_pot of an investment for a choice of investmentSources.
export function investmentSource(choice, pots) {
  const m = /^pot:(\d+)$/.exec(choice);
  if (m && Number(m[1]) < pots.length) return { source: FROM_SAVINGS, source_pot: pots[Number(m[1])] };
  return { source: choice === WAGE ? WAGE : ELSEWHERE, source_pot: '' };
}

// What a savings contribution leaves in its pot: the sum rounded to cents.
export function savingsPreview(slot, pot, amount) {
  const before = potAmount(slot, pot);
  return { before, after: round2(before + fval(amount)) };
}

// What an investment from a pot leaves in it: never below zero, while the
// full amount is recorded as invested.
export function investmentPreview(slot, pot, amount) {
  const a = fval(amount);
  const before = potAmount(slot, pot);
  const after = Math.max(0, before - a);
  return { before, after, short: a > before ? round2(a - Math.max(before, 0)) : 0 };
}

const startsWith = (v, prefix) => typeof v === 'string' && v.startsWith(prefix);

// A record of the page's own deposit and withdrawal lists, read leniently:
// their shape is whatever wrote them.
function keptMove(entry, kind) {
  if (!isObject(entry)) return null;
  return {
    kind,
    via: 'kept',
    pot: text(entry.pot ?? entry.name ?? entry.dest ?? entry.source_pot),
    amount: fval(entry.amount),
    date: text(entry.date),
    what: text(entry.note ?? entry.notes ?? entry.description ?? entry.reason) || (kind === 'in' ? 'Deposit' : 'Withdrawal'),
  };
}

// Money into and out of the pots in the period as the document records it:
// contributions from the wage, joint money moved to a pot, investments taken
// from a pot, and the slot's own deposit and withdrawal lists. Newest first;
// entries whose date does not read come last.
export function potActivity(period, slot) {
  const rows = [];
  const s = isObject(slot) ? slot : {};
  for (const e of list(s.additional_expenses)) {
    if (!isObject(e) || !startsWith(e.reason, SAVINGS_REASON)) continue;
    rows.push({ kind: 'in', via: WAGE, pot: e.reason.slice(SAVINGS_REASON.length), amount: fval(e.amount), date: text(e.date), what: 'From your wage' });
  }
  for (const t of list(isObject(period) ? period.transfers : null)) {
    if (!isObject(t) || countsAsTrue(t.is_topup) || t.dest_type !== 'savings') continue;
    rows.push({ kind: 'in', via: 'joint', pot: text(t.dest_name), amount: fval(t.amount), date: text(t.date), what: 'From the joint account' });
  }
  for (const c of list(s.investment_contributions)) {
    if (!isObject(c) || c.source !== FROM_SAVINGS || !countsAsTrue(c.source_pot)) continue;
    rows.push({ kind: 'out', via: 'investment', pot: text(c.source_pot), amount: fval(c.amount), date: text(c.date), what: `Invested in ${text(c.type) || 'an investment'}` });
  }
  for (const d of list(s.savings_deposits)) { const r = keptMove(d, 'in'); if (r) rows.push(r); }
  for (const w of list(s.savings_withdrawals)) { const r = keptMove(w, 'out'); if (r) rows.push(r); }
  const dated = rows.map((r, i) => ({ r, i, d: parseDate(r.date) }));
  dated.sort((a, b) => {
    if (a.d && b.d) return compareDates(b.d, a.d) || b.i - a.i;
    if (a.d || b.d) return a.d ? -1 : 1;
    return a.i - b.i;
  });
  return dated.map((x) => x.r);
}

// Money put aside from the wage in the period, and money taken out of pots to invest.
export function potFlows(period, slot) {
  const moves = potActivity(period, slot);
  const sum = (pred) => round2(moves.filter(pred).reduce((n, m) => n + m.amount, 0));
  return {
    fromWage: sum((m) => m.via === WAGE),
    invested: sum((m) => m.via === 'investment'),
  };
}

// How a contribution's source reads.
export function sourceLabel(c) {
  if (c.source === WAGE) return 'Wage';
  if (c.source === FROM_SAVINGS) return countsAsTrue(c.source_pot) ? `Savings pot: ${text(c.source_pot)}` : 'Savings (no pot)';
  if (c.source === ELSEWHERE) return 'Elsewhere';
  return text(c.source) || 'Elsewhere';
}

// The period's investment contributions in stored order, with their total.
export function investmentRows(slot) {
  const rows = list(isObject(slot) ? slot.investment_contributions : null).filter(isObject).map((c) => ({
    type: text(c.type),
    amount: fval(c.amount),
    date: text(c.date),
    from: sourceLabel(c),
  }));
  return { rows, total: round2(rows.reduce((n, r) => n + r.amount, 0)) };
}

const owns = (map, name) => Object.prototype.hasOwnProperty.call(map, name);

// The pots to show for a period: its own pots in stored order, then the pots
// that hold money from earlier periods but are not in this one; each with
// what went in this period (amount) and what it holds (held).
export function potRows(slot, held) {
  const rows = potEntries(slot).map((p) => ({ ...p, held: owns(held, p.name) ? held[p.name] : p.amount }));
  for (const [name, amount] of Object.entries(held)) {
    if (!rows.some((r) => r.name === name)) rows.push({ name, amount: 0, held: amount });
  }
  return rows;
}

// The total of what the pots hold, to the cent.
export function heldTotal(held) {
  return round2(Object.values(held).reduce((n, v) => n + v, 0));
}

// The member's investment pots, each with what was contributed to it in this
// period (from the period's part, slot) and what it holds over every period up
// to this one (held, from the index); contributions name their fund by text.
export function investmentPotRows(index, profile, position, slot, periodName) {
  const pots = list(isObject(profile) ? profile.investment_pots : null).filter(isObject);
  const held = heldTotals(index, periodName, position, 'investments_held');
  const sumFor = (s, name) => list(isObject(s) ? s.investment_contributions : null)
    .reduce((n, c) => n + (isObject(c) && c.type === name ? fval(c.amount) : 0), 0);
  return pots.map((p) => {
    const name = text(p.name);
    return { name, notes: text(p.notes), thisPeriod: round2(sumFor(slot, name)), held: owns(held, name) ? round2(held[name]) : 0 };
  });
}

function span(days) {
  if (days === 1) return '1 day';
  if (days < 14) return `${days} days`;
  if (days < 60) return `${Math.round(days / 7)} weeks`;
  if (days < 730) return `${Math.round(days / 30.44)} months`;
  return `${Math.round(days / 365.25)} years`;
}

function daysBetween(from, to) {
  return Math.round((Date.UTC(to.y, to.m - 1, to.d) - Date.UTC(from.y, from.m - 1, from.d)) / 86400000);
}

// A goal's deadline as a person reads it, relative to today ({y, m, d}):
// state "none" (no deadline), "text" (not a date: shown as written), "past",
// "today" or "ahead".
export function deadlineInfo(deadline, today) {
  if (!countsAsTrue(deadline)) return { state: 'none', date: null, relative: '' };
  const date = parseDate(deadline);
  if (!date) return { state: 'text', date: null, relative: '' };
  const days = daysBetween(today, date);
  if (days === 0) return { state: 'today', date, days, relative: 'today' };
  if (days === 1) return { state: 'ahead', date, days, relative: 'tomorrow' };
  if (days === -1) return { state: 'past', date, days, relative: 'yesterday' };
  return days > 0 ? { state: 'ahead', date, days, relative: `in ${span(days)}` }
    : { state: 'past', date, days, relative: `${span(-days)} ago` };
}

// Progress in whole percent, rounded down so that a goal short of its target
// never reads 100%; null without a target above zero.
export function progressPercent(current, target) {
  if (!(target > 0)) return null;
  // The small allowance keeps 0.7 of 0.7 (a quotient a hair below 1) at 100%.
  return Math.floor((current / target) * 100 + 1e-9);
}

// The household's goals with their positions (by which they are addressed)
// and progress. A goal without a stored `current` cannot be added to: the
// service fails on it.
export function goalRows(goals, today) {
  return list(goals).map((g, index) => ({ g, index })).filter(({ g }) => isObject(g)).map(({ g, index }) => {
    const target = fval(g.target);
    const current = fval(g.current);
    const reached = target > 0 && current >= target;
    const deadline = deadlineInfo(g.deadline, today);
    return {
      index,
      name: text(g.name),
      target,
      current,
      remaining: round2(Math.max(target - current, 0)),
      percent: progressPercent(current, target),
      reached,
      overdue: !reached && deadline.state === 'past',
      deadline,
      deadlineText: text(g.deadline),
      canContribute: Object.prototype.hasOwnProperty.call(g, 'current'),
    };
  });
}
