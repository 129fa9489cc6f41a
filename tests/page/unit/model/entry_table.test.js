import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sortRows, filterRows, totalOf, editForm, editBody } from '../../../../Data/static/js/model/entry_table.js';

const rowsOf = (list) => list.map((record, index) => ({ record, index }));
const order = (rows) => rows.map((r) => r.index);

const DATE = { id: 'date', head: 'Date', sort: 'date', value: (e) => e.date, edit: { key: 'date', kind: 'date' } };
const AMOUNT = { id: 'amount', head: 'Amount', sort: 'amount', value: (e) => e.amount, edit: { key: 'amount', kind: 'amount' } };
const REASON = { id: 'reason', head: 'What for', sort: 'text', value: (e) => e.reason, edit: { key: 'reason', kind: 'text' } };
const CATEGORY = { id: 'category', head: 'Category', sort: 'text', value: (e) => e.category, edit: { key: 'category', kind: 'select' } };
const COLUMNS = [DATE, REASON, CATEGORY, AMOUNT];

// Stored out of date order, one date in the slash form, one that is no date,
// and two entries of one day.
const EXPENSES = rowsOf([
  { date: '2025-03-10', reason: 'Weekly shop', category: 'Food', amount: 82.4 },
  { date: '2025-03-02', reason: 'bus pass', category: 'Transport', amount: 30 },
  { date: 'someday', reason: 'Cinema', category: 'Fun', amount: '12.5' },
  { date: '15/03/2025', reason: 'Weekly shop', category: 'Food', amount: 9.99 },
  { date: '2025-03-10', reason: 'Apples', category: 'Food', amount: 2 },
]);

test('rows sort by date, amount or text in either direction', () => {
  const cases = [
    // Newest first is by date, not by position: of one day the later entry
    // first, a date that does not read last.
    [DATE, 'descending', [3, 4, 0, 1, 2]],
    [DATE, 'ascending', [1, 0, 4, 3, 2]],
    [AMOUNT, 'descending', [0, 1, 2, 3, 4]],
    [AMOUNT, 'ascending', [4, 3, 2, 1, 0]],
    // Letter case aside.
    [REASON, 'ascending', [4, 1, 2, 0, 3]],
    [REASON, 'descending', [3, 0, 2, 1, 4]],
  ];
  for (const [column, direction, expected] of cases) {
    assert.deepEqual(order(sortRows(EXPENSES, column, direction)), expected, `${column.id} ${direction}`);
  }
  assert.deepEqual(order(sortRows(EXPENSES, null, 'ascending')), [0, 1, 2, 3, 4], 'no column keeps the stored order');
});

test('amounts sort as numbers, not as texts', () => {
  const rows = rowsOf([{ amount: 9 }, { amount: '100' }, { amount: 25.5 }, { amount: 'x' }]);
  assert.deepEqual(order(sortRows(rows, AMOUNT, 'descending')), [1, 2, 0, 3]);
});

test('the filter keeps the rows holding every typed word, in any column', () => {
  const cases = [
    ['', [0, 1, 2, 3, 4]],
    ['weekly', [0, 3]],
    ['WEEKLY shop', [0, 3]],
    ['food weekly', [0, 3]],
    ['food apples', [4]],
    ['82.40', [0]],
    ['12.50', [2]],
    ['transport', [1]],
    ['weekly fun', []],
    ['   ', [0, 1, 2, 3, 4]],
  ];
  for (const [query, expected] of cases) assert.deepEqual(order(filterRows(EXPENSES, COLUMNS, query)), expected, query);
});

test('the total is of the rows shown, to the penny', () => {
  assert.equal(totalOf(filterRows(EXPENSES, COLUMNS, 'weekly'), (e) => e.amount), 92.39);
  assert.equal(totalOf(EXPENSES, (e) => e.amount), 136.89);
  assert.equal(totalOf(rowsOf([{ amount: 0.1 }, { amount: 0.2 }]), (e) => e.amount), 0.3);
  assert.equal(totalOf([], (e) => e.amount), 0);
});

test('an edit sends the position and only the fields that changed', () => {
  const record = { date: '2025-03-10', reason: 'Weekly shop', category: 'Food', amount: 82.4 };
  const form = editForm(record, COLUMNS);
  assert.deepEqual(form, { date: '2025-03-10', reason: 'Weekly shop', category: 'Food', amount: '82.40' });
  const cases = [
    [{}, null],
    // The same amount typed another way is no change.
    [{ amount: '82.4' }, null],
    [{ amount: '90' }, { index: 3, amount: 90 }],
    [{ amount: '1,250.5' }, { index: 3, amount: 1250.5 }],
    [{ reason: 'Big shop', category: 'Fun' }, { index: 3, reason: 'Big shop', category: 'Fun' }],
    [{ reason: '' }, { index: 3, reason: '' }],
    [{ date: '2025-03-11' }, { index: 3, date: '2025-03-11' }],
  ];
  for (const [change, expected] of cases) {
    const { body, problems } = editBody(record, { ...form, ...change }, COLUMNS, { index: 3 });
    assert.deepEqual([body, problems], [expected, []], JSON.stringify(change));
  }
});

test('an edit with a field that does not read sends nothing and says which field', () => {
  const record = { date: '2025-03-10', reason: 'Tea', category: 'Food', amount: 2 };
  const form = editForm(record, COLUMNS);
  const cases = [
    [{ amount: 'ten' }, /^Amount: Type digits/],
    [{ amount: '1.005' }, /^Amount: At most two digits/],
    [{ date: '' }, /^Date: enter a date\.$/],
  ];
  for (const [change, problem] of cases) {
    const { body, problems } = editBody(record, { ...form, ...change, reason: 'Coffee' }, COLUMNS, { index: 0 });
    assert.equal(body, null, JSON.stringify(change));
    assert.equal(problems.length, 1);
    assert.match(problems[0], problem);
  }
});

test('fields read and write in the form their list keeps', () => {
  const columns = [
    { id: 'date', head: 'Date', value: (t) => t.date, edit: { key: 'date', kind: 'slashdate' } },
    { id: 'due', head: 'Due day', value: (b) => b.due_day, edit: { key: 'due_day', kind: 'whole' } },
    { id: 'apr', head: 'APR', value: (d) => d.apr, edit: { key: 'apr', kind: 'number' } },
    { id: 'deadline', head: 'Deadline', value: (g) => g.deadline, edit: { key: 'deadline', kind: 'date', optional: true } },
    { id: 'name', head: 'Name', value: (c) => c.name, edit: { key: 'new_name', kind: 'text' } },
  ];
  const record = { date: '02/03/2025', due_day: 5, apr: 6.9, deadline: '2025-09-01', name: 'FUN' };
  const form = editForm(record, columns);
  assert.deepEqual(form, { date: '2025-03-02', due: '5', apr: '6.9', deadline: '2025-09-01', name: 'FUN' });
  const { body } = editBody(record, { date: '2025-03-04', due: '28', apr: '19.125', deadline: '', name: 'Fun money' },
    columns, { name: 'FUN' });
  // A joint transaction's date goes back in the slash form; a rate keeps its
  // decimals; a deadline may be left empty; a rename is sent under its own key.
  assert.deepEqual(body, { name: 'FUN', date: '04/03/2025', due_day: 28, apr: 19.125, deadline: '', new_name: 'Fun money' });
});
