import { test } from 'node:test';
import assert from 'node:assert/strict';
import { versionDays, sizeText } from '../../../Data/static/js/settings/versions.js';
import { setLocale } from '../../../Data/static/js/core/numbers.js';

// Dates below read as the en-GB locale writes them.
setLocale('en-GB');

test('versions read by day, to the minute unless two share it, with their size and what replaced them', () => {
  const answer = { days: [
    { day: '2025-03-05', versions: [
      { id: 9, time: '2025-03-05T14:03:22', size: 6712345, route: '/api/personal/expense/add' },
      { id: 8, time: '2025-03-05T14:03:05', size: 6712000, route: '/api/undo' },
      { id: 7, time: '2025-03-05T09:15:00', size: 999, route: '' },
    ] },
    { day: '2025-03-04', versions: [{ id: 3, time: '2025-03-04T23:59:59', size: 1, route: '/api/not/known' }] },
  ] };
  assert.deepEqual(versionDays(answer), [
    { day: '2025-03-05', label: '5 Mar 2025', versions: [
      { id: 9, time: '14:03:22', when: '5 Mar 2025 at 14:03:22', size: '6.7 MB', before: 'adding an expense' },
      { id: 8, time: '14:03:05', when: '5 Mar 2025 at 14:03:05', size: '6.7 MB', before: 'an undo' },
      { id: 7, time: '09:15', when: '5 Mar 2025 at 09:15', size: '999 bytes', before: 'a change' },
    ] },
    { day: '2025-03-04', label: '4 Mar 2025', versions: [
      { id: 3, time: '23:59', when: '4 Mar 2025 at 23:59', size: '1 byte', before: 'a change' },
    ] },
  ]);
});

test('answers and entries the page cannot read are left out, and so is a day left empty', () => {
  const cases = [
    ['no answer', null, []],
    ['days not a list', { days: {} }, []],
    ['a day without versions', { days: [{ day: '2025-03-05' }, 'x'] }, []],
    ['ids that are not whole numbers, times that do not read',
      { days: [{ day: '2025-03-05', versions: [{ id: '9', time: '2025-03-05T14:03:22' }, { id: 1.5, time: '2025-03-05T14:03:22' },
        { id: 2, time: '5 March' }, { id: 3 }, null] }] }, []],
  ];
  for (const [what, answer, want] of cases) assert.deepEqual(versionDays(answer), want, what);
  const one = versionDays({ days: [{ day: '2025-03-05', versions: [{ id: 0, time: '2025-03-05T08:00:00' }] }] });
  assert.deepEqual(one[0].versions, [{ id: 0, time: '08:00', when: '5 Mar 2025 at 08:00', size: '', before: 'a change' }]);
});

test('sizes read in bytes, kilobytes, megabytes and gigabytes', () => {
  for (const [bytes, want] of [[0, '0 bytes'], [999, '999 bytes'], [1000, '1.0 kB'], [12345, '12.3 kB'], [999949, '999.9 kB'], [999999, '1.0 MB'],
    [6712345, '6.7 MB'], [2.5e9, '2.5 GB'], [-1, ''], ['12', ''], [NaN, '']]) {
    assert.equal(sizeText(bytes), want, String(bytes));
  }
});
