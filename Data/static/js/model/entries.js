// Expenses and incomes as the page reads them: which ones another operation
// wrote (and so change only through it), and what "What for" suggests.
import { parseDate, compareDates } from '../core/format.js';
import { countsAsTrue } from './periods.js';
import { isObject, textOf } from './values.js';

// The reasons that savings and investment contributions from the wage write.
const CONTRIBUTION_REASONS = ['Savings contribution \u2014 ', 'Investment \u2014 '];
const FROM_JOINT = 'Transfer from joint (';

// True for an expense written by a joint top-up or a contribution: it goes
// with what wrote it, not by an edit of its own. The service also looks at
// whether a contribution's topup_amount is a whole number, which a parsed
// document no longer tells (0 and 0.0 read alike): such a reason under MISC
// is taken for a contribution's.
export function expenseFromOperation(e) {
  if (!isObject(e)) return false;
  if (countsAsTrue(e.is_topup) && countsAsTrue(e.topup_category)) return true;
  const reason = textOf(e.reason);
  return textOf(e.category) === 'MISC' && CONTRIBUTION_REASONS.some((p) => reason.startsWith(p));
}

// True for an income written by a move of money out of the joint account.
export function incomeFromTransfer(x) {
  return isObject(x) && textOf(x.description).startsWith(FROM_JOINT) && x.allocated_to === 'Available budget';
}

const keyOf = (text) => text.trim().toLowerCase();

// What "What for" suggests: each reason the expenses hold (letter case
// aside), with the category of its latest use (by date, then by position),
// in the order of their texts; entries other operations wrote are left out.
export function reasonSuggestions(expenses) {
  const latest = new Map();
  (Array.isArray(expenses) ? expenses : []).forEach((e, index) => {
    if (!isObject(e) || expenseFromOperation(e)) return;
    const text = textOf(e.reason).trim();
    if (!text) return;
    const day = parseDate(textOf(e.date));
    const seen = latest.get(keyOf(text));
    const later = !seen || (day && !seen.day) || (day && seen.day && compareDates(day, seen.day) >= 0)
      || (!day && !seen.day);
    if (later) latest.set(keyOf(text), { text, category: textOf(e.category), day, index });
  });
  return [...latest.values()].map(({ text, category }) => ({ text, category }))
    .sort((a, b) => a.text.localeCompare(b.text, 'en', { sensitivity: 'base' }));
}

// The category a typed reason suggests, or null when it is not one of them.
export function suggestedCategory(suggestions, text) {
  const key = keyOf(textOf(text));
  const found = key ? suggestions.find((s) => keyOf(s.text) === key) : null;
  return found ? found.category : null;
}
