// Edits of the household's three category lists. The stored list is changed
// by position, so entries the page does not show (anything but a text) stay
// where they are; each edit gives the whole new list, which is what the
// settings operation stores.

// gone/kept: what removing an entry does, said in its confirmation.
const FROM_PERIODS = { gone: 'so new periods no longer start with it', kept: 'Periods that already exist keep it, with everything booked to it.' };

export const LISTS = [
  { key: 'joint_categories', title: 'Joint categories', singular: 'joint category',
    hint: 'New periods start with an allocation for each.', ...FROM_PERIODS },
  { key: 'personal_categories', title: 'Personal categories', singular: 'personal category',
    hint: 'Offered when you add an expense.',
    gone: 'so it is no longer offered when you add an expense', kept: 'Expenses already booked to it keep it.' },
  { key: 'savings_types', title: 'Savings pots', singular: 'savings pot',
    hint: 'New periods start with these pots, empty.', ...FROM_PERIODS },
];

// The stored list under key, [] when config holds none or no list there.
export function storedList(config, key) {
  const v = config !== null && typeof config === 'object' ? config[key] : undefined;
  return Array.isArray(v) ? v : [];
}

// The texts of a stored list with their positions, as the screen lists them.
export function shownEntries(list) {
  return list.map((name, index) => ({ name, index })).filter((e) => typeof e.name === 'string');
}

// Names are compared exactly, as the service compares them; only the spaces a
// person types around a name are dropped.
function checkedName(list, name, skipIndex = -1) {
  const clean = typeof name === 'string' ? name.trim() : '';
  if (!clean) return { error: 'Type a name first.' };
  if (list.some((n, i) => i !== skipIndex && n === clean)) return { error: `\u201c${clean}\u201d is already in the list.` };
  return { name: clean };
}

// {list} with name appended, or {error} in plain words.
export function addName(list, name) {
  const c = checkedName(list, name);
  return c.error ? c : { list: [...list, c.name], name: c.name };
}

// {list} with the entry at index renamed (unchanged: same list), or {error}.
export function renameAt(list, index, name) {
  if (!(index >= 0 && index < list.length)) return { error: 'That entry is no longer in the list.' };
  const c = checkedName(list, name, index);
  if (c.error) return c;
  return { list: list.map((n, i) => (i === index ? c.name : n)), name: c.name, changed: list[index] !== c.name };
}

// The list without the entry at index.
export function removeAt(list, index) {
  return list.filter((_, i) => i !== index);
}
