import { test } from 'node:test';
import assert from 'node:assert/strict';
import { storedList, shownEntries, addName, renameAt, removeAt } from '../../../Data/static/js/settings/lists.js';
import { csvField, guardText, periodCsv, periodRows, csvFileName, HEADER } from '../../../Data/static/js/settings/csv.js';
import { backupFileName, checkBackup, householdSummary, DOCUMENT_KEYS } from '../../../Data/static/js/settings/backup.js';
import { compareVersions, releaseStatus, checkFailure, installFailure } from '../../../Data/static/js/settings/release.js';

test('category lists are edited by position, keeping what the screen does not show', () => {
  assert.deepEqual(storedList({ joint_categories: null }, 'joint_categories'), []);
  assert.deepEqual(storedList(null, 'joint_categories'), []);
  const list = ['Bills', 7, 'Food'];
  assert.deepEqual(shownEntries(list), [{ name: 'Bills', index: 0 }, { name: 'Food', index: 2 }]);

  assert.deepEqual(addName(list, '  Pets ').list, ['Bills', 7, 'Food', 'Pets']);
  assert.deepEqual(addName(list, 'bills').list, ['Bills', 7, 'Food', 'bills'], 'names differ by letter case');
  assert.match(addName(list, ' Bills').error, /already in the list/);
  assert.match(addName(list, '   ').error, /Type a name/);

  assert.deepEqual(renameAt(list, 2, 'Groceries'), { list: ['Bills', 7, 'Groceries'], name: 'Groceries', changed: true });
  assert.equal(renameAt(list, 2, ' Food ').changed, false);
  assert.match(renameAt(list, 2, 'Bills').error, /already in the list/);
  assert.match(renameAt(list, 5, 'X').error, /no longer in the list/);
  assert.deepEqual(removeAt(list, 0), [7, 'Food']);
});

test('CSV fields are quoted only when they must be, with quotes doubled', () => {
  for (const [text, want] of [
    ['plain', 'plain'],
    ['a,b', '"a,b"'],
    ['say "hi"', '"say ""hi"""'],
    ['two\nlines', '"two\nlines"'],
    ['cr\rhere', '"cr\rhere"'],
    ['', ''],
  ]) assert.equal(csvField(text), want, JSON.stringify(text));
});

test('texts that a spreadsheet would run as a formula are made plain', () => {
  for (const [text, want] of [
    ['=SUM(A1:A9)', "'=SUM(A1:A9)"], ['+44 20 7946', "'+44 20 7946"], ['-5 refund', "'-5 refund"],
    ['@home', "'@home"], ['\tTab', "'\tTab"], ['Weekly shop', 'Weekly shop'], ['a=b', 'a=b'],
    // white space a spreadsheet skips before the sign
    [' =1+1', "' =1+1"], ['\n=1+1', "'\n=1+1"], ['\u00a0=1+1', "'\u00a0=1+1"], ['\r=1', "'\r=1"],
    ['\n', "'\n"], ['  \u00a0 +44', "'  \u00a0 +44"], ['\u2003@x', "'\u2003@x"],
    // fullwidth signs, alone or after white space
    ['\uff1dSUM(A1)', "'\uff1dSUM(A1)"], ['\uff0b1', "'\uff0b1"], ['\uff0d1', "'\uff0d1"], ['\uff20a', "'\uff20a"],
    [' \uff1d1', "' \uff1d1"],
    // white space before plain text, and signs further in, stay as they are
    [' Weekly shop', ' Weekly shop'], ['\u00a0Rent', '\u00a0Rent'], ['Rent \uff1d 5', 'Rent \uff1d 5'], ['', ''],
  ]) assert.equal(guardText(text), want, JSON.stringify(text));
});

test('a period exports as RFC 4180 text with a BOM, amounts as numbers', () => {
  const slot = {
    additional_expenses: [
      { category: 'Food', reason: 'Dinner, "Luigi\'s"', amount: 42.5, notes: 'two\nlines', date: '2025-03-03',
        budget_category: 'FUN', paid_with_card: 'Visa' },
      { category: '@cmd', reason: '=1+1', amount: -5, notes: '', date: '2025-03-04', budget_category: '', paid_with_card: '' },
      null,
    ],
    additional_incomes: [{ description: '+ bonus', amount: '12.50', allocated_to: 'Available budget' }, { amount: 3 }],
  };
  assert.equal(periodCsv(slot), '\uFEFF' +
    'Type,Date,Description,Category,Budget category,Paid with card,Allocated to,Amount,Notes\r\n' +
    'Expense,2025-03-03,"Dinner, ""Luigi\'s""",Food,FUN,Visa,,42.5,"two\nlines"\r\n' +
    "Expense,2025-03-04,'=1+1,'@cmd,,,,-5,\r\n" +
    "Income,,'+ bonus,,,,Available budget,12.5,\r\n" +
    'Income,,,,,,,3,\r\n');
  assert.deepEqual(periodRows(null), [HEADER]);
});

test('file names come from the period and the date', () => {
  for (const [name, want] of [
    ['1 March 2025 \u2192 31 March 2025', '1 March 2025 to 31 March 2025 expenses and incomes.csv'],
    ['Q1: "rent"/bills', 'Q1- -rent-bills expenses and incomes.csv'],
    ['..', 'period expenses and incomes.csv'],
    [null, 'period expenses and incomes.csv'],
  ]) assert.equal(csvFileName(name), want, String(name));
  assert.equal(backupFileName(new Date(2025, 2, 7, 23, 59)), 'velmora-backup-20250307.json');
});

const household = (extra = {}) => ({
  config: { joint_categories: [], personal_categories: [], savings_types: [] },
  periods: {
    'Jan': { period_start: '2025-01-01', period_end: '2025-01-31' },
    'Feb': { period_start: '2025-02-01', period_end: '2025-02-28' },
  },
  current_period: 'Jan', setup_done: true, user_name: 'Sam', currency: { code: 'GBP' }, bill_reminders: [{}],
  goals: [{}, {}], profiles: [{ name: 'Sam' }, { name: '' }], active_profile: 0, mortgage: {},
  ...extra,
});

test('only a household Velmora can load is accepted for a restore', () => {
  const ok = checkBackup(JSON.stringify(household()));
  assert.equal(ok.ok, true);
  assert.equal(ok.doc.user_name, 'Sam');

  const without = (key) => { const d = household(); delete d[key]; return JSON.stringify(d); };
  for (const [text, reason, detail] of [
    ['', /file is empty/],
    ['{"periods": ', /not in the form Velmora saves/],
    ['[1, 2]', /does not hold a household/],
    ['null', /does not hold a household/],
    ['{"name": "some-app", "version": "1.0.0"}', /lacks parts/, `Missing: ${DOCUMENT_KEYS.join(', ')}`],
    [without('config'), /lacks parts/, 'Missing: config'],
    [JSON.stringify(household({ config: null })), /cannot read its settings/, 'Not as expected: config'],
    [JSON.stringify(household({ periods: [], profiles: [null] })), /cannot read its periods and its members/,
      'Not as expected: periods, profiles'],
  ]) {
    const r = checkBackup(text);
    assert.equal(r.ok, false, text);
    assert.match(r.message, /^This file is not a Velmora backup, so nothing was restored\./);
    assert.match(r.message, reason, text);
    if (detail) assert.equal(r.detail, detail);
  }
});

test('the summary tells what a household holds', () => {
  assert.deepEqual(householdSummary(household()), {
    userName: 'Sam', periods: 2, newestPeriod: 'Feb', currentPeriod: 'Jan', members: ['Sam', 'Member 2'],
    goals: 2, bills: 1, mortgage: false, setupDone: true,
  });
  const s = householdSummary(household({ current_period: 'Gone', mortgage: { current_balance: 1 } }));
  assert.equal(s.currentPeriod, null);
  assert.equal(s.mortgage, true);
});

test('versions are compared by their numbers', () => {
  for (const [a, b, want] of [
    ['v1.8.0', 'v1.7.1W', 1], ['v1.7.1W', 'v1.7.1W', 0], ['v1.7.1W', 'v1.10.0', -1], ['v1.7', 'v1.7.0', null],
    ['v2', 'v1.9.9', 1], ['latest', 'v1.7.1W', null],
  ]) assert.equal(compareVersions(a, b), want, `${a} ${b}`);
});

test('a check answer says whether there is something to install', () => {
  const check = (extra) => ({ ok: true, current: 'v1.7.1W', latest: 'v1.8.0', zip_url: 'https://x/ui.zip', notes: '', ...extra });
  for (const [extra, kind, installable, words] of [
    [{}, 'newer', true, /Version v1\.8\.0 is available\. You have v1\.7\.1W\./],
    [{ zip_url: '' }, 'newer', false, /no package to install/],
    [{ latest: 'v1.7.1W' }, 'current', false, /You have the latest version, v1\.7\.1W\./],
    [{ latest: 'v1.6.0' }, 'older', false, /newer than the latest release/],
    [{ latest: 'nightly' }, 'other', true, /nightly is the latest release/],
    [{ latest: '' }, 'other', false, /named no version/],
  ]) {
    const s = releaseStatus(check(extra));
    assert.deepEqual([s.kind, s.installable], [kind, installable], JSON.stringify(extra));
    assert.match(s.text, words);
  }
});

test('failed checks and installs are told in plain words with the service\u2019s own description', () => {
  const offline = checkFailure({ status: 200, refusal: 'Couldn\'t resolve host name: Could not resolve host: api.github.com' });
  assert.match(offline.text, /could not reach the release service\. Check that this computer is connected to the internet/);
  assert.match(offline.detail, /resolve host/);
  assert.match(checkFailure({ status: 200, refusal: 'HTTP 404 Not Found' }).text, /answered with an error/);
  assert.deepEqual(checkFailure(new Error('Velmora\u2019s service cannot be reached.')),
    { text: 'Velmora\u2019s service cannot be reached.', detail: '' });

  const broken = installFailure({ status: 500, refusal: 'Not a usable ZIP archive' });
  assert.match(broken.text, /could not be installed\. Velmora keeps the version it had/);
  assert.equal(broken.detail, 'Not a usable ZIP archive');
  assert.equal(installFailure({ status: 400, refusal: 'No zip_url provided', message: 'This release has no package to download.' }).text,
    'This release has no package to download.');
});
