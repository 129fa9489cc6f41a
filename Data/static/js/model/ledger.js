// The joint account of a period in figures: for each joint category what is
// allocated, what was spent from it, and the user's share.
import { fval, round2 } from '../core/numbers.js';
import { isObject } from './values.js';

// The joint categories a period knows: its allocation keys in stored order,
// then any category a transaction names. The household's list only seeds a
// new period's maps: a category renamed or removed there later stays as it is
// in the periods that have it, and a new name reaches only new periods.
export function jointCategoryNames(period) {
  const names = [];
  const add = (n) => { if (typeof n === 'string' && !names.includes(n)) names.push(n); };
  if (isObject(period)) {
    if (isObject(period.joint_allocated)) Object.keys(period.joint_allocated).forEach(add);
    if (isObject(period.joint_share_pct)) Object.keys(period.joint_share_pct).forEach(add);
    if (Array.isArray(period.joint_transactions)) period.joint_transactions.forEach((t) => isObject(t) && add(t.category));
  }
  return names;
}

// The share in percent that a top-up uses for a category: 50 without an entry.
export function sharePct(period, category) {
  const map = isObject(period) ? period.joint_share_pct : null;
  if (!isObject(map) || !Object.prototype.hasOwnProperty.call(map, category)) return 50;
  return fval(map[category]);
}

export function jointLedger(period) {
  const p = isObject(period) ? period : {};
  const allocatedMap = isObject(p.joint_allocated) ? p.joint_allocated : {};
  const spentBy = new Map();
  for (const t of Array.isArray(p.joint_transactions) ? p.joint_transactions : []) {
    if (!isObject(t)) continue;
    spentBy.set(t.category, (spentBy.get(t.category) || 0) + fval(t.amount));
  }
  const rows = jointCategoryNames(p).map((name) => {
    const allocated = fval(allocatedMap[name]);
    const share = sharePct(p, name);
    const spent = round2(spentBy.get(name) || 0);
    return {
      name,
      allocated,
      sharePct: share,
      spent,
      remaining: round2(allocated - spent),
      userShare: round2((allocated * share) / 100),
      fraction: allocated > 0 ? spent / allocated : spent > 0 ? Infinity : 0,
    };
  });
  const total = (key) => round2(rows.reduce((n, r) => n + r[key], 0));
  return {
    rows,
    allocated: total('allocated'),
    spent: total('spent'),
    userShare: total('userShare'),
    leftover: fval(p.joint_leftover),
  };
}
