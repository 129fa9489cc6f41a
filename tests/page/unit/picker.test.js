import { test } from 'node:test';
import assert from 'node:assert/strict';
import { periodList } from '../../../Data/static/js/model/periods.js';
import { periodGroups, periodFound, foundCount, UNDATED } from '../../../Data/static/js/periods/picker.js';

const entry = (name, start, end) => ({ name, period_start: start, period_end: end });
const INDEX = [
  entry('5 December 2024 \u2192 4 January 2025', '2024-12-05', '2025-01-04'),
  entry('Spring', null, null),
  entry('5 January 2025 \u2192 4 February 2025', '2025-01-05', '2025-02-04'),
  entry('Autumn 2023', '2023-10-01', '2023-10-31'),
  entry('5 February 2025 \u2192 4 March 2025', '2025-02-05', '2025-03-04'),
  entry('Odd', 'soon', ''),
];
const list = periodList(INDEX);
const names = (groups) => groups.map((g) => [g.label, g.periods.map((p) => p.name)]);

test('periods are grouped by the year they start in, newest first, those without dates last', () => {
  assert.deepEqual(names(periodGroups(list)), [
    ['2025', ['5 February 2025 \u2192 4 March 2025', '5 January 2025 \u2192 4 February 2025']],
    ['2024', ['5 December 2024 \u2192 4 January 2025']],
    ['2023', ['Autumn 2023']],
    [UNDATED, ['Odd', 'Spring']],
  ]);
  assert.deepEqual(periodGroups([]), []);
});

test('a typed text finds periods by name or by either day, in any form and case', () => {
  const cases = [
    ['', 6],
    ['autumn', ['Autumn 2023']],
    ['SPRING', ['Spring']],
    // the end day reaches into the next year
    ['january 2025', ['5 January 2025 \u2192 4 February 2025', '5 December 2024 \u2192 4 January 2025']],
    ['2023-10-31', ['Autumn 2023']],
    ['1 oct 2023', ['Autumn 2023']],
    // every word, wherever it stands
    ['feb 5', ['5 February 2025 \u2192 4 March 2025', '5 January 2025 \u2192 4 February 2025']],
    ['2025 march', ['5 February 2025 \u2192 4 March 2025']],
    ['2025-02-05', ['5 February 2025 \u2192 4 March 2025']],
    ['nothing like it', []],
  ];
  for (const [query, expected] of cases) {
    const found = list.filter((p) => periodFound(p, query)).map((p) => p.name);
    if (typeof expected === 'number') assert.equal(found.length, expected, query);
    else assert.deepEqual(found, expected, query);
  }
});

test('the period shown stays in the picker when the text does not find it, and is not counted', () => {
  const shown = 'Spring';
  const groups = periodGroups(list, 'autumn', shown);
  assert.deepEqual(names(groups), [['2023', ['Autumn 2023']], [UNDATED, ['Spring']]]);
  assert.equal(foundCount(groups, 'autumn', shown), 1);
  assert.equal(foundCount(periodGroups(list, 'spring', shown), 'spring', shown), 1);
  assert.equal(foundCount(periodGroups(list, '', shown), '', shown), 6);
});
