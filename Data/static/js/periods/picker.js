// The period picker's list: the periods grouped by the year they start in,
// newest first, narrowed to those a typed text finds.
import { dayForm, longDate, friendlyDate } from '../core/format.js';

export const UNDATED = 'Without dates';

// What a typed text is looked for in: the name and both days in the forms a
// person may type them ("2025-03-01", "1 March 2025", "1 Mar 2025").
function haystack(p) {
  const days = [p.start, p.end].filter(Boolean)
    .map((d) => `${dayForm(d)} ${longDate(d)} ${friendlyDate(dayForm(d))}`);
  return `${p.name} ${days.join(' ')}`.toLowerCase();
}

// Whether period p (an entry of periodList) holds every word of query, in any case.
export function periodFound(p, query) {
  const words = String(query || '').toLowerCase().split(/\s+/).filter(Boolean);
  if (words.length === 0) return true;
  const text = haystack(p);
  return words.every((w) => text.includes(w));
}

// [{label, periods}]: list (periodList's, newest first) in groups by the year
// of the first day, newest year first, periods without dates last; only those
// query finds, but always the period named keep (the one shown), so that the
// picker can still show it.
export function periodGroups(list, query = '', keep = null) {
  const groups = [];
  let undated = null;
  for (const p of list) {
    if (p.name !== keep && !periodFound(p, query)) continue;
    if (!p.start) {
      if (!undated) undated = { label: UNDATED, periods: [] };
      undated.periods.push(p);
      continue;
    }
    const label = String(p.start.y);
    let g = groups.find((x) => x.label === label);
    if (!g) {
      g = { label, periods: [] };
      groups.push(g);
    }
    g.periods.push(p);
  }
  groups.sort((a, b) => Number(b.label) - Number(a.label));
  return undated ? [...groups, undated] : groups;
}

// How many periods the groups hold, apart from keep when query alone would
// not have found it.
export function foundCount(groups, query, keep) {
  let n = 0;
  for (const g of groups) for (const p of g.periods) if (p.name !== keep || periodFound(p, query)) n++;
  return n;
}
