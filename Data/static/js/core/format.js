// How amounts and dates read on screen.
import { fval, round2, currentLocale, typedAmount } from './numbers.js';

// The household's currency code ("GBP"), which decides how every amount
// reads; '' shows amounts with the symbol the caller gives.
let householdCode = '';

// A currency code Intl can format: three upper-case letters.
export function isCurrencyCode(code) {
  return typeof code === 'string' && /^[A-Z]{3}$/.test(code);
}

// Makes the stored currency record's code the one amounts are shown in.
export function useCurrency(currency) {
  const code = currency && currency.code;
  householdCode = isCurrencyCode(code) ? code : '';
}

const formats = new Map();

// The number format for a currency code ('' for two plain decimals) in the
// locale, made once: making one costs far more than using it.
function formatFor(locale, code) {
  const key = `${locale || ''}|${code}`;
  let f = formats.get(key);
  if (!f) {
    f = new Intl.NumberFormat(locale, code ? { style: 'currency', currency: code }
      : { minimumFractionDigits: 2, maximumFractionDigits: 2 });
    formats.set(key, { f, digits: f.resolvedOptions().maximumFractionDigits });
    f = formats.get(key);
  }
  return f;
}

// The minus sign shown is U+2212, whatever the locale writes, so that a
// negative amount reads the same in every engine (format, not formatToParts:
// a long table formats thousands of amounts).
const signed = (text, negative) => (negative ? text.replace('-', '\u2212') : text);

// An amount in the household's currency as the locale writes it ("£1,234.50"
// in en-GB, "1.234,50 €" in de-DE, "1 234,50 kr" in sv-SE, "￥123,457" in
// ja-JP), the figure first rounded to cents as the service rounds. Without a
// household currency code (or with code given as ''), the symbol stands before
// the locale's figure with two decimals. options.code and options.locale
// show it in another currency or locale (a preview).
export function money(value, symbol = '', { code = householdCode, locale = currentLocale() } = {}) {
  let r = round2(fval(value));
  if (isCurrencyCode(code)) {
    const { f, digits } = formatFor(locale, code);
    if (digits < 2 && Math.abs(r) < 0.5 * 10 ** -digits) r = 0;
    return signed(f.format(r === 0 ? 0 : r), r < 0);
  }
  const figure = formatFor(locale, '').f.format(Math.abs(r));
  const sign = r < 0 ? '\u2212' : '';
  // A symbol written in letters ("kr", "CHF") stands apart from the figure.
  const gap = /\p{L}$/u.test(symbol) ? '\u00a0' : '';
  return `${sign}${symbol}${gap}${figure}`;
}

// A two-decimal figure as an amount field starts with it ("1234.50", or
// "1234,50" where the decimal sign is a comma).
export function plainAmount(value) {
  return typedAmount(value);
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

const pad = (n) => String(n).padStart(2, '0');

const dateFormats = new Map();

function dateFormat(month, locale = currentLocale()) {
  const key = `${locale || ''}|${month}`;
  let f = dateFormats.get(key);
  if (!f) {
    const numeric = month === 'numeric';
    f = new Intl.DateTimeFormat(locale, {
      day: numeric ? '2-digit' : 'numeric', month: numeric ? '2-digit' : month, year: 'numeric', timeZone: 'UTC',
    });
    dateFormats.set(key, f);
  }
  return f;
}

const utc = (p) => new Date(Date.UTC(p.y, p.m - 1, p.d));

// A date as a person reads it in the locale: "5 Mar 2025" (en-GB), "Mar 5,
// 2025" (en-US); text that is no date is shown as it is.
export function friendlyDate(text) {
  const p = parseDate(text);
  if (!p) return typeof text === 'string' ? text : '';
  return dateFormat('short').format(utc(p));
}

export function longDate(p) {
  return dateFormat('long').format(utc(p));
}

// How the locale orders a typed date: the parts in order and the sign between
// them, as a hint ("dd/mm/yyyy", "mm/dd/yyyy", "yyyy-mm-dd", "dd.mm.yyyy").
export function dateOrder(locale = currentLocale()) {
  const parts = dateFormat('numeric', locale).formatToParts(utc({ y: 2025, m: 3, d: 5 }));
  const order = parts.filter((x) => x.type === 'day' || x.type === 'month' || x.type === 'year').map((x) => x.type[0]);
  const literal = parts.find((x) => x.type === 'literal');
  const sign = literal ? literal.value.trim() || '/' : '/';
  const hint = order.map((t) => ({ d: 'dd', m: 'mm', y: 'yyyy' }[t])).join(sign);
  return order.length === 3 ? { order, sign, hint } : { order: ['d', 'm', 'y'], sign: '/', hint: 'dd/mm/yyyy' };
}

// A stored day form ("2025-03-05") as the locale types it ("05/03/2025");
// text that is no date stays as it is.
export function typedDate(text, locale = currentLocale()) {
  const m = typeof text === 'string' ? /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(text) : null;
  if (!m) return typeof text === 'string' ? text : '';
  const [y, mo, d] = [m[1], m[2], m[3]].map(Number);
  const { order, sign } = dateOrder(locale);
  return order.map((t) => ({ d: pad(d), m: pad(mo), y: String(y) }[t])).join(sign);
}

// A typed date read in the locale's order (any of / . - or a space between
// the parts, a trailing point allowed), or in the day form "2025-03-05"; gives
// the day form, or null for what is no date.
export function readTypedDate(text, locale = currentLocale()) {
  if (typeof text !== 'string') return null;
  const t = text.trim().replace(/\.$/, '');
  const iso = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(t);
  let y, mo, d;
  if (iso) [y, mo, d] = [iso[1], iso[2], iso[3]].map(Number);
  else {
    const pieces = t.split(/\s*[/.\-\s]\s*/);
    if (pieces.length !== 3 || !pieces.every((x) => /^\d+$/.test(x))) return null;
    const { order } = dateOrder(locale);
    const at = (k) => pieces[order.indexOf(k)];
    if (at('y').length !== 4 || at('m').length > 2 || at('d').length > 2) return null;
    [y, mo, d] = [at('y'), at('m'), at('d')].map(Number);
  }
  if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo)) return null;
  return dayForm({ y, m: mo, d });
}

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
