// How amounts and dates read on screen.
import { fval, round2 } from './numbers.js';

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const LONG_MONTHS = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August',
  'September', 'October', 'November', 'December'];

function grouped(digits) {
  return digits.replace(/\B(?=(\d{3})+(?!\d))/g, ',');
}

// An amount with the currency's symbol and two decimals: "£1,234.50", "−£3.20".
export function money(value, symbol = '') {
  const r = round2(fval(value));
  const [whole, cents] = Math.abs(r).toFixed(2).split('.');
  const sign = r < 0 ? '\u2212' : '';
  // A symbol written in letters ("kr", "CHF") stands apart from the figure.
  const gap = /\p{L}$/u.test(symbol) ? '\u00a0' : '';
  return `${sign}${symbol}${gap}${grouped(whole)}.${cents}`;
}

// A plain two-decimal figure for an input's value ("1234.50").
export function plainAmount(value) {
  return round2(fval(value)).toFixed(2);
}

// The currency symbol of a stored currency record, "" when it has none.
export function currencySymbol(currency) {
  const s = currency && currency.symbol;
  return typeof s === 'string' ? s : '';
}

// A percentage without needless decimals: 50 -> "50%", 33.333 -> "33.3%".
export function percent(value) {
  const v = fval(value);
  const text = Number.isInteger(v) ? String(v) : String(Math.round(v * 10) / 10);
  return `${text}%`;
}

// Parses the day form ("2025-03-05", also "2025-3-5") or the slash form
// ("05/03/2025") into {y, m, d}, or null.
export function parseDate(text) {
  if (typeof text !== 'string') return null;
  let m = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(text.trim());
  let y, mo, d;
  if (m) [y, mo, d] = [m[1], m[2], m[3]].map(Number);
  else {
    m = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/.exec(text.trim());
    if (!m) return null;
    [d, mo, y] = [m[1], m[2], m[3]].map(Number);
  }
  if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo)) return null;
  return { y, m: mo, d };
}

export function daysInMonth(y, m) {
  return new Date(Date.UTC(y, m, 0)).getUTCDate();
}

// A date as a person reads it: "5 Mar 2025"; text that is no date is shown as it is.
export function friendlyDate(text) {
  const p = parseDate(text);
  if (!p) return typeof text === 'string' ? text : '';
  return `${p.d} ${MONTHS[p.m - 1]} ${p.y}`;
}

export function longDate(p) {
  return `${p.d} ${LONG_MONTHS[p.m - 1]} ${p.y}`;
}

const pad = (n) => String(n).padStart(2, '0');

// {y, m, d} in the day form, as a date input gives and takes it.
export function dayForm(p) {
  return `${p.y}-${pad(p.m)}-${pad(p.d)}`;
}

// {y, m, d} in the slash form that joint transactions carry.
export function slashForm(p) {
  return `${pad(p.d)}/${pad(p.m)}/${p.y}`;
}

// Today's local date as {y, m, d}.
export function today(now = new Date()) {
  return { y: now.getFullYear(), m: now.getMonth() + 1, d: now.getDate() };
}

// The date n days after p (n may be negative).
export function addDays(p, n) {
  const t = new Date(Date.UTC(p.y, p.m - 1, p.d + n));
  return { y: t.getUTCFullYear(), m: t.getUTCMonth() + 1, d: t.getUTCDate() };
}

// The same day one month later, held to the month's last day (31 Jan -> 28/29 Feb).
export function addMonth(p) {
  const y = p.m === 12 ? p.y + 1 : p.y;
  const m = p.m === 12 ? 1 : p.m + 1;
  return { y, m, d: Math.min(p.d, daysInMonth(y, m)) };
}

// Orders two {y, m, d} dates.
export function compareDates(a, b) {
  return (a.y - b.y) || (a.m - b.m) || (a.d - b.d);
}

// A list given in entry order, for a "newest first" listing: by date, the
// latest day first; of one day, the later entry first; entries whose date does
// not read come last, the later first. dateOf gives an item's stored date.
export function newestFirst(items, dateOf) {
  const keyed = items.map((item, i) => ({ item, i, day: parseDate(dateOf(item)) }));
  keyed.sort((a, b) => {
    if (a.day && b.day) return compareDates(b.day, a.day) || b.i - a.i;
    if (a.day || b.day) return a.day ? -1 : 1;
    return b.i - a.i;
  });
  return keyed.map((k) => k.item);
}
