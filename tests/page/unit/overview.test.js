import { test } from 'node:test';
import assert from 'node:assert/strict';
import { safeToSpend, dueDates } from '../../../Data/static/js/overview/safe_to_spend.js';

const day = (text) => { const [y, m, d] = text.split('-').map(Number); return { y, m, d }; };

test('bills fall due monthly after today and up to the last day, on a short month\u2019s last day', () => {
  const cases = [
    // [due day, today, end, due dates]
    [20, '2026-12-15', '2027-01-14', ['2026-12-20']],
    [15, '2026-12-15', '2027-01-14', []], // due today: counted as paid
    [10, '2026-12-15', '2027-01-14', ['2027-01-10']],
    [14, '2026-12-15', '2027-01-14', ['2027-01-14']], // on the last day
    [31, '2027-01-31', '2027-03-31', ['2027-02-28', '2027-03-31']],
    [29, '2028-02-01', '2028-02-29', ['2028-02-29']],
    [5, '2026-11-01', '2027-02-01', ['2026-11-05', '2026-12-05', '2027-01-05']],
    [0, '2026-12-15', '2027-01-14', []],
    [null, '2026-12-15', '2027-01-14', []],
  ];
  const form = (p) => `${p.y}-${String(p.m).padStart(2, '0')}-${String(p.d).padStart(2, '0')}`;
  for (const [d, today, end, want] of cases) {
    assert.deepEqual(dueDates(d, day(today), day(end)).map(form), want, `${d} ${today} ${end}`);
  }
});

test('safe to spend shares what is left after the bills due over the days that remain', () => {
  const bills = [
    { name: 'Phone', due_day: 20, amount: 30, category: 'Utilities' },
    { name: 'Rent', due_day: 1, amount: 900, category: 'Housing' }, // a core expense too
    { name: 'Gym', due_day: '16', amount: '12.5' },
    { name: 'Paper', amount: 4 }, // no due day: the 1st
    'junk',
  ];
  const r = safeToSpend({
    periodEnd: '2027-01-14', left: 500, bills, coreExpenses: [{ name: ' rent ', amount: 900 }], today: day('2026-12-15'),
  });
  assert.equal(r.state, 'open');
  assert.equal(r.days, 31, 'today and the last day both count');
  assert.deepEqual(r.bills, [
    { name: 'Gym', amount: 12.5, date: '2026-12-16', counted: false },
    { name: 'Phone', amount: 30, date: '2026-12-20', counted: false },
    { name: 'Rent', amount: 900, date: '2027-01-01', counted: true },
    { name: 'Paper', amount: 4, date: '2027-01-01', counted: false },
  ]);
  assert.equal(r.billsDue, 46.5);
  assert.equal(r.safe, 453.5);
  assert.equal(r.perDay, 14.63);

  const last = safeToSpend({ periodEnd: '2026-12-15', left: 10, bills: [], today: day('2026-12-15') });
  assert.deepEqual([last.days, last.perDay], [1, 10], 'on the last day, all that is left is for today');
  const over = safeToSpend({ periodEnd: '2026-12-18', left: 20, bills: [{ name: 'Phone', due_day: 17, amount: 50 }], today: day('2026-12-15') });
  assert.deepEqual([over.safe, over.perDay], [-30, -7.5], 'bills beyond what is left show as overspent');
  assert.equal(safeToSpend({ periodEnd: '2026-12-14', left: 5, bills, today: day('2026-12-15') }).state, 'ended');
  for (const end of ['', 'soon', null, '2026-02-30']) {
    assert.equal(safeToSpend({ periodEnd: end, left: 5, bills, today: day('2026-12-15') }).state, 'no end', String(end));
  }
});
