// What the search screen sends and how it reads the answer: the form's fields
// as the search's filters, the names the filters offer, and where a match
// lives in the page.
import { readAmount } from '../core/numbers.js';
import { parseDate, compareDates, longDate } from '../core/format.js';
import { isObject } from '../model/values.js';

export const EMPTY_FORM = {
  text: '', kind: '', category: '', budget_category: '', card: '', min: '', max: '', from: '', to: '',
};

// The form as the search's body ({body}), or why it cannot be sent
// ({problem}, in plain words). Empty fields filter nothing and stay out.
export function searchBody(form) {
  const f = { ...EMPTY_FORM, ...form };
  const body = {};
  const text = f.text.trim();
  if (text) body.text = text;
  for (const key of ['kind', 'category', 'budget_category', 'card']) if (f[key]) body[key] = f[key];
  for (const [field, key, words] of [['min', 'min_amount', 'smallest'], ['max', 'max_amount', 'largest']]) {
    const r = readAmount(f[field]);
    if (r.error) return { problem: `The ${words} amount: ${r.error}` };
    if (!r.empty) body[key] = r.value;
  }
  if (body.min_amount !== undefined && body.max_amount !== undefined && body.min_amount > body.max_amount) {
    return { problem: 'The smallest amount is above the largest.' };
  }
  for (const [field, words] of [['from', 'first'], ['to', 'last']]) {
    if (!f[field]) continue;
    if (!parseDate(f[field])) return { problem: `Choose the ${words} day as a date.` };
    body[field] = f[field];
  }
  if (body.from && body.to && compareDates(parseDate(body.from), parseDate(body.to)) > 0) {
    return { problem: `The first day comes after the last day. Choose a last day on or after ${longDate(parseDate(body.from))}.` };
  }
  return { body };
}

const isName = (n) => typeof n === 'string' && n !== '';
// The names of a list of records ({name}), skipping anything else.
const named = (list) => (Array.isArray(list) ? list : []).filter(isObject).map((x) => x.name).filter(isName);
const texts = (list) => (Array.isArray(list) ? list : []).filter(isName);

const sortedNames = (names) => [...new Set(names)].sort((a, b) => a.localeCompare(b));

// The names each filter offers, from what the page holds: the category lists
// and the current period's own (its expenses' and joint categories), every
// member's budget categories and cards.
export function filterChoices(view) {
  const doc = isObject(view && view.doc) ? view.doc : {};
  const profiles = Array.isArray(doc.profiles) ? doc.profiles.filter(isObject) : [];
  const period = isObject(view && view.period) ? view.period : {};
  const slots = isObject(period.profiles) ? Object.values(period.profiles).filter(isObject) : [];
  const config = (view && view.config) || {};
  const expenses = slots.flatMap((s) => (Array.isArray(s.additional_expenses) ? s.additional_expenses.filter(isObject) : []));
  const joint = Array.isArray(period.joint_transactions) ? period.joint_transactions.filter(isObject) : [];
  return {
    categories: sortedNames([
      'MISC', ...texts(config.personal), ...texts(config.joint),
      ...expenses.map((e) => e.category), ...joint.map((j) => j.category),
      ...(isObject(period.joint_allocated) ? Object.keys(period.joint_allocated) : []),
    ].filter(isName)),
    budgetCategories: sortedNames([
      ...profiles.flatMap((p) => named(p.personal_budget_categories)),
      ...slots.flatMap((s) => named(s.budget_categories)),
    ]),
    cards: sortedNames(profiles.flatMap((p) => named(p.cards))),
  };
}

// Where the page shows a match: its period and the screen that lists it.
export function matchPlace(match) {
  return { period: match.period, screen: match.kind === 'joint' ? 'joint' : 'personal' };
}

const KIND_WORDS = { expense: 'Expense', income: 'Income', joint: 'Joint transaction' };

// The kind of a match in words, with the member's name when the household has
// more than one member ("Expense, Alex").
export function matchKind(match, profiles) {
  const words = KIND_WORDS[match.kind] || 'Entry';
  const list = Array.isArray(profiles) ? profiles : [];
  if (match.kind === 'joint' || list.length < 2) return words;
  const p = list[Number(match.member)];
  return isObject(p) && typeof p.name === 'string' && p.name ? `${words}, ${p.name}` : words;
}

// The line above the matches: how many there are, how many are listed.
export function countLine(answer) {
  const n = answer.count;
  const found = n === 0 ? 'Nothing found.' : `${n} ${n === 1 ? 'match' : 'matches'}`;
  if (!answer.truncated) return n === 0 ? found : `${found}.`;
  return `${found}; the newest ${answer.matches.length} are listed.`;
}
