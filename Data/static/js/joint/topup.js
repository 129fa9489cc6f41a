// A top-up before it is made: what each joint category receives, the user's
// part of each (booked as the user's expense), and what goes to the leftover,
// worked out as the service will store it.
import { amountValue, round2 } from '../core/numbers.js';
import { sharePct } from './ledger.js';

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
