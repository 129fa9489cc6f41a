import { test } from 'node:test';
import assert from 'node:assert/strict';
import { currentName, activeSlot, periodList, newPeriodDefaults, deletionSummary, isLocked, entryDate, indexOfDocument,
  memberFigures } from '../../../../Data/static/js/model/periods.js';
import { setLocale } from '../../../../Data/static/js/core/numbers.js';

// Dates below read as the en-GB locale writes them.
setLocale('en-GB');

const period = (start, end, extra = {}) => ({ period_start: start, period_end: end, locked: false, profiles: {}, ...extra });
// An entry of the view's index of periods.
const entry = (name, start, end, extra = {}) => ({ name, period_start: start, period_end: end, locked: false,
  joint_transactions: 0, transfers: 0, members: {}, ...extra });

test('the current period is a name the periods hold', () => {
  const periods = { A: period('2025-01-01', '2025-01-31'), '': period('', '') };
  assert.equal(currentName({ periods, current_period: 'A' }), 'A');
  assert.equal(currentName({ periods, current_period: 'B' }), null);
  assert.equal(currentName({ periods, current_period: '' }), null);
  assert.equal(currentName({ periods, current_period: null }), null);
});

test('the active slot follows active_profile', () => {
  const p = { profiles: { 0: { wage: 1 }, 1: { wage: 2 } } };
  assert.equal(activeSlot({ active_profile: 1 }, p).wage, 2);
  assert.equal(activeSlot({}, p).wage, 1);
  assert.equal(activeSlot({ active_profile: 2 }, p), null);
});

test('a lock counts when the stored flag counts as true', () => {
  for (const [locked, want] of [[true, true], [1, true], ['yes', true], [false, false], [0, false], ['', false], [[], false], [{}, false]]) {
    assert.equal(isLocked({ locked }), want, JSON.stringify(locked));
  }
});

test('the switcher lists periods newest first, undated ones last', () => {
  const index = [
    entry('Old', '2024-01-01', '2024-01-31'),
    entry('Zed', 'x', 'y'),
    entry('New', '2025-02-01', '2025-02-28', { locked: true }),
    entry('Alpha', null, null),
  ];
  const list = periodList(index);
  assert.deepEqual(list.map((p) => p.name), ['New', 'Old', 'Alpha', 'Zed']);
  assert.deepEqual(list.map((p) => p.locked), [true, false, false, false]);
});

test('index entries the page cannot read are passed over, and a lock reads as the page reads flags', () => {
  const cases = [
    ['not a list', { periods: 1 }, []],
    ['entries that are not records', [null, 3, 'A', [entry('B', '2025-01-01', '')]], []],
    ['an entry without a text name', [{ ...entry('A', '2025-01-01', ''), name: 5 }, { period_start: '2025-01-01' }], []],
    ['a lock stored as a text', [entry('A', '2025-01-01', '', { locked: 'yes' })], [['A', true]]],
    ['a lock stored as an empty list', [entry('A', '2025-01-01', '', { locked: [] })], [['A', false]]],
    ['no dates at all', [{ name: 'A' }], [['A', false]]],
  ];
  for (const [what, index, want] of cases) {
    assert.deepEqual(periodList(index).map((p) => [p.name, p.locked]), want, what);
  }
});

test('a whole document\u2019s periods read as index entries (a backup\u2019s)', () => {
  const doc = { periods: { B: period('2025-02-01', '2025-02-28', { locked: 1 }), A: 'not a period' } };
  assert.deepEqual(periodList(indexOfDocument(doc)).map((p) => [p.name, p.locked]), [['B', true], ['A', false]]);
  assert.deepEqual(indexOfDocument({ periods: [] }), []);
});

test('a new period starts the day after the latest end, with the usual wage', () => {
  const doc = { profiles: [{ global_wage: '2500' }], active_profile: 0 };
  const index = [entry('A', '2025-01-05', '2025-02-04'), entry('B', '2024-12-05', '2025-01-04'), entry('C', null, 'soon')];
  assert.deepEqual(newPeriodDefaults(doc, index), { start: { y: 2025, m: 2, d: 5 }, end: { y: 2025, m: 3, d: 4 }, wage: 2500 });
  const none = newPeriodDefaults({ profiles: [] }, [], new Date(2025, 0, 31));
  assert.deepEqual(none, { start: { y: 2025, m: 1, d: 31 }, end: { y: 2025, m: 2, d: 27 }, wage: 0 });
});

test('a delete summary counts what goes, for every member, from the index entry', () => {
  const counts = (expenses, incomes, core) => ({ counts: { additional_expenses: expenses, additional_incomes: incomes,
    core_expenses: core, topups: 0, investment_contributions: 0 } });
  const e = entry('A', '2025-01-01', '2025-01-31', { joint_transactions: 2, transfers: 1,
    members: { 0: counts(3, 1, 1), 1: counts(1, 0, 0) } });
  assert.deepEqual(deletionSummary(e), { members: 2, expenses: 4, incomes: 1, coreExpenses: 1, jointTransactions: 2, transfers: 1 });
  const none = { members: 0, expenses: 0, incomes: 0, coreExpenses: 0, jointTransactions: 0, transfers: 0 };
  for (const odd of [null, entry('A', null, null, { members: [] }), { name: 'A', members: { 0: 'x' }, transfers: '2' }]) {
    assert.deepEqual(deletionSummary(odd), none, JSON.stringify(odd));
  }
  assert.equal(deletionSummary({ members: { 0: {} } }).members, 1, 'a part without counts still counts as a part');
});

test('a member\u2019s figures are found by position, and only as a record', () => {
  const e = entry('A', null, null, { members: { 0: { money_in: 1 }, 2: 'x' } });
  assert.deepEqual(memberFigures(e, 0), { money_in: 1 });
  assert.equal(memberFigures(e, 1), null);
  assert.equal(memberFigures(e, 2), null);
  assert.equal(memberFigures({ members: null }, 0), null);
});

test('a new entry is dated today while the period runs, else at its nearest end', () => {
  const p = period('2025-03-01', '2025-03-31');
  assert.deepEqual(entryDate(p, new Date(2025, 2, 15)), { y: 2025, m: 3, d: 15 });
  assert.deepEqual(entryDate(p, new Date(2025, 5, 1)), { y: 2025, m: 3, d: 31 });
  assert.deepEqual(entryDate(p, new Date(2025, 0, 1)), { y: 2025, m: 3, d: 1 });
  assert.deepEqual(entryDate(period('x', ''), new Date(2025, 0, 1)), { y: 2025, m: 1, d: 1 });
});

test('a new period needs two dates, the last not before the first', async () => {
  const { newPeriodProblem } = await import('../../../../Data/static/js/model/periods.js');
  for (const [start, end, want] of [
    ['2025-03-01', '2025-03-31', ''],
    ['2025-03-01', '2025-03-01', ''], // one day is a period
    ['2024-12-31', '2025-01-01', ''], // across a year's end
    ['2025-03-31', '2025-03-01', /last day comes before the first day.*31 March 2025/],
    ['2025-03-01', '2025-02-28', /before the first day/],
    ['2025-01-01', '2024-12-31', /before the first day/],
    ['', '2025-03-31', /first day/],
    ['2025-03-01', '', /last day/],
    ['2025-02-30', '2025-03-31', /first day/],
  ]) {
    const got = newPeriodProblem(start, end);
    if (want === '') assert.equal(got, '', `${start} to ${end}`);
    else assert.match(got, want, `${start} to ${end}`);
  }
});
