// The household's members: who they are, who is active, and the changes the
// page makes to them through the whole-document save (a new member, another
// active member, a member's colour), given as edits of the document's text.
// Also what deleting a member takes away. Other periods than the current one
// are known from the view's index of periods (periodIndex).
import { fval } from '../core/numbers.js';
import { accentOf } from '../model/view.js';
import { currentName, activePosition, countsAsTrue, indexEntries, memberFigures } from '../model/periods.js';
import { isObject } from '../model/values.js';

const list = (v) => (Array.isArray(v) ? v : []);
const count = (v) => (Array.isArray(v) ? v.length : 0);
const number = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

// Colours that read well as text on the window's dark background and carry
// dark text as a button's fill.
export const ACCENTS = [
  { name: 'Green', value: '#00c48c' },
  { name: 'Teal', value: '#2fc6d9' },
  { name: 'Blue', value: '#5b9cff' },
  { name: 'Violet', value: '#b592ff' },
  { name: 'Pink', value: '#ff7eb6' },
  { name: 'Orange', value: '#ff9f43' },
  { name: 'Lime', value: '#a3d94c' },
];

export const BACKGROUND = '#0F1117';
// The text colour of a filled (primary) button.
export const ON_ACCENT = '#08110d';

export const isAccent = (v) => typeof v === 'string' && /^#[0-9a-fA-F]{6}$/.test(v);

function luminance(hex) {
  const channel = (i) => {
    const c = parseInt(hex.slice(i, i + 2), 16) / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
}

// The contrast ratio of two colours, from 1 (none) to 21.
export function contrast(a, b) {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

// Whether an accent reads as text on the background and under dark button text.
export function readable(accent) {
  return isAccent(accent) && contrast(accent, BACKGROUND) >= 4.5 && contrast(accent, ON_ACCENT) >= 4.5;
}

export function profilesOf(doc) {
  return doc && Array.isArray(doc.profiles) ? doc.profiles : [];
}

const nameOf = (p) => (isObject(p) && typeof p.name === 'string' ? p.name : '');

// A member's name as the screen shows it; a member without one is still named.
export function displayName(profile, index) {
  return nameOf(profile).trim() || `Member ${index + 1}`;
}

// The periods that hold a part of the member at position, with the counts of
// that part's entries.
function periodsWith(periodIndex, position) {
  return indexEntries(periodIndex).map((entry) => ({ entry, figures: memberFigures(entry, position) }))
    .filter((x) => x.figures)
    .map(({ entry, figures }) => ({
      name: entry.name,
      locked: countsAsTrue(entry.locked),
      counts: isObject(figures.counts) ? figures.counts : {},
    }));
}

// Each member, in stored order, with what the screen shows of them.
export function membersOf(doc, periodIndex) {
  const active = activePosition(doc);
  const current = currentName(doc);
  const periodCount = indexEntries(periodIndex).length;
  return profilesOf(doc).map((p, index) => {
    const parts = periodsWith(periodIndex, index);
    return {
      index,
      name: displayName(p, index),
      storedName: nameOf(p),
      accent: accentOf(p),
      active: index === active,
      wage: isObject(p) ? fval(p.global_wage) : 0,
      debts: isObject(p) ? count(p.debts) : 0,
      cards: isObject(p) ? count(p.cards) : 0,
      periods: parts.length,
      periodCount,
      inCurrent: current !== null && parts.some((x) => x.name === current),
    };
  });
}

// A new member's profile, with the keys a profile carries and nothing yet in it.
export function newProfile(name, accent) {
  return {
    name,
    accent,
    global_wage: 0,
    global_core_expenses: [],
    investment_pots: [],
    personal_budget_categories: [],
    debts: [],
    cards: [],
  };
}

// Adds a member as the last profile; nothing else changes (they get no part in
// existing periods).
export function addMember(doc, { name, accent }) {
  if (!Array.isArray(doc && doc.profiles)) throw new TypeError('The household file holds no list of members.');
  if (!isAccent(accent)) throw new TypeError(`${accent} is not a colour.`);
  return [{ append: ['profiles'], value: newProfile(name, accent), doubles: ['global_wage'] }];
}

// The edits are made to the document as it stands when they are saved: the
// member the screen showed at index must still be there (by its stored name).
function checkMember(doc, index, name) {
  const profiles = profilesOf(doc);
  if (!Number.isInteger(index) || index < 0 || index >= profiles.length) {
    throw new RangeError('That member no longer exists.');
  }
  if (name !== undefined && nameOf(profiles[index]) !== name) {
    throw new RangeError('The household was changed elsewhere meanwhile. Look at the members again and retry.');
  }
}

// Makes the member at index the active one.
export function makeActive(doc, index, name) {
  checkMember(doc, index, name);
  return [{ set: ['active_profile'], value: index }];
}

// Gives the member at index another accent colour.
export function setAccent(doc, index, accent, name) {
  checkMember(doc, index, name);
  if (!isObject(profilesOf(doc)[index])) throw new TypeError('That member\u2019s record cannot be changed.');
  if (!isAccent(accent)) throw new TypeError(`${accent} is not a colour.`);
  return [{ set: ['profiles', index, 'accent'], value: accent.toLowerCase() }];
}

// The position of the active member after the member at index is deleted:
// the same member stays active; when the active one goes, the member that moves
// into its place, or the first when it was the last.
export function activeAfterDelete(doc, index) {
  const a = activePosition(doc);
  const left = profilesOf(doc).length - 1;
  const b = a > index ? a - 1 : a;
  return b >= left ? 0 : b;
}

// Everything a delete of the member at index takes away, and who is active
// afterwards; refused says in plain words why it cannot be done.
export function deletionSummary(doc, periodIndex, index) {
  const profiles = profilesOf(doc);
  if (profiles.length <= 1) {
    return {
      refused: 'A household needs at least one member, so its only member cannot be deleted. Add another member first.',
    };
  }
  if (index < 0 || index >= profiles.length) return { refused: 'That member no longer exists.' };
  const p = isObject(profiles[index]) ? profiles[index] : {};
  const parts = periodsWith(periodIndex, index);
  const sum = (key) => parts.reduce((n, x) => n + number(x.counts[key]), 0);
  const after = activeAfterDelete(doc, index);
  const remaining = profiles.filter((_, i) => i !== index);
  return {
    refused: null,
    name: displayName(p, index),
    wage: fval(p.global_wage),
    coreTemplates: count(p.global_core_expenses),
    budgetTemplates: count(p.personal_budget_categories),
    investmentPots: count(p.investment_pots),
    debts: list(p.debts).map((d) => nameOf(d)),
    cards: list(p.cards).map((c) => nameOf(c)),
    periods: parts.map((x) => x.name),
    lockedPeriods: parts.filter((x) => x.locked).length,
    expenses: sum('additional_expenses'),
    topUps: sum('topups'),
    incomes: sum('additional_incomes'),
    contributions: sum('investment_contributions'),
    activeAfter: after >= 0 && after < remaining.length ? displayName(remaining[after], after) : null,
    activeChanges: activePosition(doc) === index,
  };
}

// The first colour of the palette that no member has yet (the first when all are taken).
export function freeAccent(doc) {
  const taken = new Set(profilesOf(doc).map((p) => accentOf(p).toLowerCase()));
  return (ACCENTS.find((a) => !taken.has(a.value)) || ACCENTS[0]).value;
}
