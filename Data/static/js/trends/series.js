// The household across its periods, as series for the trend charts: the active
// member's money in, money out and savings per period, debt and card balances
// from each period's snapshots, and the goals' progress. The periods' figures
// come from the index of the view. Oldest period first; a period without the
// member's part leaves a gap (null), never a made-up 0.
import { fval, round2 } from '../core/numbers.js';
import { friendlyDate } from '../core/format.js';
import { periodList, memberFigures } from '../model/periods.js';
import { isObject } from '../model/values.js';

// A period's label on an axis: its first day, or its name when it has no dates.
function labelOf(entry) {
  return entry.start ? friendlyDate(`${entry.start.y}-${entry.start.m}-${entry.start.d}`) : entry.name;
}

// The periods oldest first, each with the member's figures (null without a part).
function chronological(index, position) {
  const list = periodList(index);
  const dated = list.filter((p) => p.start).reverse();
  return [...dated, ...list.filter((p) => !p.start)]
    .map((p) => ({ ...p, figures: memberFigures(p.entry, position) }));
}

const figure = (v) => round2(fval(v));

// The periods a range can start and end at, in the charts' order (oldest
// first, undated last), as a list's options.
export function rangeChoices(index) {
  return chronological(index, 0).map((p) => ({ value: p.name, label: p.name }));
}

// The index entries from the period named from to the one named to, both
// included, in the charts' order. An end that names no period (or none) is
// left open; ends given the wrong way round are taken the other way.
export function indexInRange(index, from, to) {
  const order = chronological(index, 0);
  const at = (name, open) => {
    const i = name ? order.findIndex((p) => p.name === name) : -1;
    return i < 0 ? open : i;
  };
  let first = at(from, 0);
  let last = at(to, order.length - 1);
  if (first > last) [first, last] = [last, first];
  return order.slice(first, last + 1).map((p) => p.entry);
}

// {labels, names, moneyIn, moneyOut, savings}: one entry per period.
export function periodSeries(index, position) {
  const out = { labels: [], names: [], moneyIn: [], moneyOut: [], savings: [] };
  for (const entry of chronological(index, position)) {
    const f = entry.figures;
    out.labels.push(labelOf(entry));
    out.names.push(entry.name);
    out.moneyIn.push(f ? figure(f.money_in) : null);
    out.moneyOut.push(f ? figure(f.money_out) : null);
    out.savings.push(f ? figure(f.savings) : null);
  }
  return out;
}

// {labels, names, series: [{name, values}]} for 'debt_snapshots' or
// 'card_snapshots': one series per debt or card name, in the order the names
// first appear; a period that holds no balance for a name leaves a gap.
export function balanceSeries(index, position, key) {
  const entries = chronological(index, position);
  const byName = new Map();
  entries.forEach((entry, i) => {
    const snapshots = entry.figures && isObject(entry.figures[key]) ? entry.figures[key] : {};
    for (const [name, value] of Object.entries(snapshots)) {
      if (!byName.has(name)) byName.set(name, new Array(entries.length).fill(null));
      byName.get(name)[i] = round2(fval(value));
    }
  });
  return {
    labels: entries.map(labelOf),
    names: entries.map((e) => e.name),
    series: [...byName.entries()].map(([name, values]) => ({ name, values })),
  };
}

// [{name, current, target, fraction}] for each goal record.
export function goalProgress(doc) {
  const goals = doc && Array.isArray(doc.goals) ? doc.goals.filter(isObject) : [];
  return goals.map((g) => {
    const current = fval(g.current);
    const target = fval(g.target);
    return { name: String(g.name ?? ''), current, target, fraction: target > 0 ? current / target : 0 };
  });
}
