import { test } from 'node:test';
import assert from 'node:assert/strict';
import { currentName, activeSlot, periodList, newPeriodDefaults, deletionSummary, isLocked, entryDate }
  from '../../../../Data/static/js/model/periods.js';

const period = (start, end, extra = {}) => ({ period_start: start, period_end: end, locked: false, profiles: {}, ...extra });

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
  const doc = { periods: {
    Old: period('2024-01-01', '2024-01-31'),
    Zed: period('x', 'y'),
    New: period('2025-02-01', '2025-02-28', { locked: true }),
    Alpha: period('', ''),
  } };
  const list = periodList(doc);
  assert.deepEqual(list.map((p) => p.name), ['New', 'Old', 'Alpha', 'Zed']);
  assert.equal(list[0].locked, true);
});

test('a new period starts the day after the latest end, with the usual wage', () => {
  const doc = {
    periods: { A: period('2025-01-05', '2025-02-04'), B: period('2024-12-05', '2025-01-04') },
    profiles: [{ global_wage: '2500' }],
    active_profile: 0,
  };
  assert.deepEqual(newPeriodDefaults(doc), { start: { y: 2025, m: 2, d: 5 }, end: { y: 2025, m: 3, d: 4 }, wage: 2500 });
  const none = newPeriodDefaults({ periods: {}, profiles: [] }, new Date(2025, 0, 31));
  assert.deepEqual(none, { start: { y: 2025, m: 1, d: 31 }, end: { y: 2025, m: 2, d: 27 }, wage: 0 });
});

test('a delete summary counts what goes, for every member', () => {
  const p = {
    joint_transactions: [{}, {}], transfers: [{}],
    profiles: { 0: { additional_expenses: [{}, {}, {}], additional_incomes: [{}], core_expenses: [{}] },
      1: { additional_expenses: [{}] } },
  };
  assert.deepEqual(deletionSummary(p), { members: 2, expenses: 4, incomes: 1, coreExpenses: 1, jointTransactions: 2, transfers: 1 });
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
