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
