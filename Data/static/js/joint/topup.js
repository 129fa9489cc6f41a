// A top-up before it is made: what each joint category receives, the user's
// part of each (booked as the user's expense), and what goes to the leftover,
// worked out as the service will store it.
import { amountValue, round2 } from '../core/numbers.js';
import { money } from '../core/format.js';
import { sharePct } from '../model/ledger.js';

// amounts: [[category, amount], ...] in the order the form lists them.
export function topupPreview(period, me, partner, amounts) {
  const m = amountValue(me);
  const p = amountValue(partner);
  const rows = [];
  let allocatedSum = 0;
  let userPart = 0;
  for (const [category, value] of amounts) {
    const v = amountValue(value);
    allocatedSum += v;
    if (v <= 0) continue;
    const share = sharePct(period, category);
    // The user's part is booked only when the user pays something in.
    const portion = m > 0 ? round2((v * share) / 100) : 0;
    const booked = portion > 0 ? portion : 0;
    userPart += booked;
    rows.push({ category, amount: v, sharePct: share, userPart: booked });
  }
  const total = m + p;
  const rest = round2(total - allocatedSum);
  return {
    rows,
    total,
    allocated: round2(allocatedSum),
    userPart: round2(userPart),
    leftoverAdded: rest > 0 ? rest : 0,
    unallocated: rest,
  };
}

// The body of the top-up: only the categories given an amount.
export function topupAllocations(amounts) {
  const out = {};
  for (const [category, value] of amounts) {
    if (amountValue(value) !== 0) out[category] = amountValue(value);
  }
  return out;
}

// A transfer's stored type as the list reads it. A top-up's type is stored as
// "Top-Up (Me: 700.00, Partner: 600.00)"; it reads "Top-up \u2014 Me £700.00,
// Partner £600.00". Any other type, or one that does not have that form, is
// shown as it is stored; the stored text is never changed.
export function transferTypeText(type, symbol = '') {
  const text = type === null || type === undefined ? '' : String(type);
  const m = /^Top-Up \((.*)\)$/.exec(text);
  if (!m) return text;
  if (m[1] === '') return 'Top-up';
  const parts = [];
  for (const part of m[1].split(', ')) {
    const p = /^(Me|Partner): (\d+\.\d{2})$/.exec(part);
    if (!p) return text;
    parts.push(`${p[1]} ${money(Number(p[2]), symbol)}`);
  }
  return `Top-up \u2014 ${parts.join(', ')}`;
}
