// Amounts as the service reads and rounds them, so what the page shows and
// previews agrees with what an operation stores.

const DECIMAL = /^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$/;

// An amount from any stored or typed value; never fails (0 for what it cannot read).
export function fval(value) {
  if (value === null || value === undefined) return 0;
  if (typeof value === 'number') return Number.isFinite(value) ? value : 0;
  if (typeof value === 'boolean') return value ? 1 : 0;
  if (typeof value !== 'string') return 0;
  const text = value.trim();
  if (!DECIMAL.test(text)) return 0;
  const n = Number(text);
  return Number.isFinite(n) ? n : 0;
}

// The exact value of the double rounded to the nearest 0.01, an exact tie going
// to the even last digit, as the double nearest that decimal: 2.675 -> 2.67,
// 0.125 -> 0.12, 0.375 -> 0.38.
export function round2(x) {
  if (!Number.isFinite(x)) return 0;
  if (Math.abs(x) >= 1e15) return x;
  // A tie needs x * 100 to end in exactly .5, which for a double means x is an
  // odd number of eighths; toFixed resolves ties away from zero, so those are
  // settled here.
  const eighths = x * 8;
  if (Number.isInteger(eighths) && eighths % 2 !== 0) {
    const cents = x * 100;
    if (cents - Math.floor(cents) === 0.5) {
      const low = Math.floor(cents);
      return (low % 2 === 0 ? low : low + 1) / 100 + 0;
    }
  }
  const r = Number(x.toFixed(2));
  return r === 0 ? 0 : r;
}

// The sum of the amounts of a list of records, each read through fval.
export function sumOf(list, key = 'amount') {
  if (!Array.isArray(list)) return 0;
  let total = 0;
  for (const entry of list) total += fval(entry && entry[key]);
  return total;
}

// The whole-number reading of a stored percentage (80 when it cannot be read).
export function wholeOr(value, fallback) {
  if (typeof value === 'number' && Number.isFinite(value)) return Math.trunc(value);
  if (typeof value === 'string' && /^\s*[+-]?\d+\s*$/.test(value)) return parseInt(value, 10);
  if (typeof value === 'boolean') return value ? 1 : 0;
  return fallback;
}

// The system's locale as Intl has it, except the POSIX one: a system without
// a language of its own (LANG=C, as on a bare server or in a container) gives
// WebKit "en-US-u-va-posix", which writes "£ 2500.00" without groups.
export function systemLocale(resolved = new Intl.NumberFormat().resolvedOptions().locale) {
  return /-va-posix$|^en-US-POSIX$/i.test(resolved || '') ? 'en-US' : undefined;
}

// The locale amounts and dates are shown and typed in: the system's own
// (undefined lets Intl take it) unless set, as tests do.
let chosenLocale = systemLocale();

export function setLocale(locale) {
  chosenLocale = locale || systemLocale();
}

export function currentLocale() {
  return chosenLocale;
}

const separatorCache = new Map();

// The locale's decimal sign and group separator: {decimal: ".", group: ","}.
// A group separator that is a space of any kind reads as " ".
export function separators(locale = chosenLocale) {
  const key = locale || '';
  let seps = separatorCache.get(key);
  if (!seps) {
    const parts = new Intl.NumberFormat(locale, { useGrouping: true }).formatToParts(12345.6);
    const of = (type, fallback) => (parts.find((p) => p.type === type) || { value: fallback }).value;
    const group = of('group', ',');
    seps = { decimal: of('decimal', '.'), group: /^[\s\u00a0\u202f]$/u.test(group) ? ' ' : group };
    separatorCache.set(key, seps);
  }
  return seps;
}

const escaped = (c) => c.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// An amount as a person types it in the locale's own form, read the same way
// in every browser engine (a number input reads differently in each: one
// drops letters, one refuses commas). Digits with an optional sign and decimal
// sign; group separators only between groups of three digits before the
// decimal sign ("2,500.50" in English, "2.500,50" in German, "2 500,50" in
// Swedish). Where the decimal sign is a comma and the point groups nothing,
// a point is read as the decimal sign too. White space around it is ignored,
// and "−" counts as a minus sign. Gives {value} (0 for an empty text, with
// empty set) or {error} in plain words; never a guess.
export function readAmount(text, locale = chosenLocale) {
  const raw = typeof text === 'number' ? String(text) : typeof text === 'string' ? text : '';
  let t = raw.replace(/^[\s\u00a0\u202f]+|[\s\u00a0\u202f]+$/g, '').replace(/^\u2212/, '-');
  if (t === '') return { value: 0, empty: true };
  // A plain number (as a stored value or a number reads) is the same in every locale.
  if (typeof text === 'number') t = t.replace('.', separators(locale).decimal);
  const { decimal, group } = separators(locale);
  if (group === ' ') t = t.replace(/[\u00a0\u202f]/g, ' ');
  const decimals = decimal === ',' && group !== '.' ? '[,.]' : escaped(decimal);
  const m = new RegExp(`^([+-]?)([\\d${escaped(group)}]*)(?:${decimals}(\\d*))?$`).exec(t);
  if (!m || (m[2] === '' && !m[3])) return { error: `Type digits, such as ${example(2500.5, false, locale)} or ${example(2500.5, true, locale)}.` };
  const [, sign, whole, fraction = ''] = m;
  if (whole.includes(group) && !new RegExp(`^\\d{1,3}(${escaped(group)}\\d{3})+$`).test(whole)) {
    const name = group === ',' ? 'Commas' : group === '.' ? 'Points' : group === ' ' ? 'Spaces' : 'Group separators';
    return { error: `${name} go only between thousands, as in ${example(2500.5, true, locale)}.` };
  }
  const value = Number(`${sign}${whole.split(group).join('') || '0'}.${fraction || '0'}`);
  if (!Number.isFinite(value)) return { error: 'That amount is too large.' };
  return { value: value === 0 ? 0 : value };
}

// How an example amount is typed in the locale: "2500.50" or "2,500.50".
function example(value, grouped, locale) {
  const { decimal, group } = separators(locale);
  const [whole, fraction] = value.toFixed(2).split('.');
  const digits = grouped ? whole.replace(/\B(?=(\d{3})+(?!\d))/g, group) : whole;
  return `${digits}${decimal}${fraction}`;
}

// A two-decimal figure as the locale types it, without groups ("1234.50",
// "1234,50"), for an amount field's starting value.
export function typedAmount(value, locale = chosenLocale) {
  return example(round2(fval(value)), false, locale);
}

// The value of a typed amount for previews and for sending: an amount field
// refuses a text that does not read, so 0 is only ever shown, never sent.
export function amountValue(text) {
  const r = readAmount(text);
  return r.error ? 0 : r.value;
}

// What is wrong with a typed amount for an amount field, '' when nothing is:
// it must read, go no further than the penny, and not be below min when one
// is given.
export function amountProblem(text, { min } = {}) {
  const r = readAmount(text);
  if (r.error) return r.error;
  if (r.empty) return '';
  const { decimal, group } = separators();
  const fractionAt = decimal === ',' && group !== '.' ? /[,.](\d*)$/ : new RegExp(`${escaped(decimal)}(\\d*)$`);
  const decimals = fractionAt.exec(typeof text === 'number' ? String(text).replace('.', decimal) : String(text).trim());
  if (decimals && decimals[1].length > 2) return 'At most two digits after the decimal sign.';
  const least = min === undefined || min === null || min === '' ? null : Number(min);
  if (least !== null && Number.isFinite(least) && r.value < least) return `It cannot be below ${least}.`;
  return '';
}
