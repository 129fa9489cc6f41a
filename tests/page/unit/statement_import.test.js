import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  MAX_FILE_BYTES, fileProblem, base64OfBytes, cleanMapping, mappingForm, mappingProblem, previewBody, asksForColumns,
  kindOptions, initialChoices, resolveLine, resolveAll, tickedCount, importLabel, applyBody, duplicateLabel,
  importNotice, categoryChoices, periodSummary, leaveOutOtherPeriods, tickAll, periodLocks,
} from '../../../Data/static/js/import/statement.js';

const MARCH = '1 March 2025 \u2192 31 March 2025';
const FEB = '1 February 2025 \u2192 28 February 2025';
// Both periods open, as periodLocks reads the view's index.
const OPEN = new Map([[MARCH, false], [FEB, false]]);

// A previewed line as the service answers it.
function line(extra = {}) {
  return {
    line: 2, date: '2025-03-04', text: 'TESCO STORES', amount: 12.5, direction: 'out', kind: 'expense',
    category: 'Food', account: '', fitid: '', duplicate: false, duplicate_reason: '', period: MARCH,
    in_current_period: true, include: true, ...extra,
  };
}

test('bytes go out as the base64 the service decodes, however many and whatever their values', () => {
  const every = Uint8Array.from({ length: 256 }, (_, i) => i);
  // More than one slice, with a length that leaves a partial slice and padding.
  const long = Uint8Array.from({ length: 0x8000 * 3 + 7 }, (_, i) => (i * 7919) % 256);
  for (const bytes of [new Uint8Array(0), Uint8Array.of(0xff), Uint8Array.of(0, 0x80), Uint8Array.of(1, 2, 3), every, long]) {
    assert.equal(base64OfBytes(bytes), Buffer.from(bytes).toString('base64'), `${bytes.length} bytes`);
  }
});

test('a file is refused before reading when it is empty or beyond the service\u2019s bound', () => {
  const cases = [
    [null, /No file/],
    [{ name: 'a.csv', size: 0 }, /a\.csv is empty/],
    [{ name: 'a.csv', size: MAX_FILE_BYTES + 1 }, /larger than 20 MB/],
    [{ name: 'a.csv', size: MAX_FILE_BYTES }, /^$/],
    [{ name: 'a.ofx', size: 1 }, /^$/],
  ];
  for (const [file, expected] of cases) assert.match(fileProblem(file), expected, JSON.stringify(file));
});

test('a mapping needs a date, a description and an amount or money out and in columns', () => {
  const cases = [
    [{ date: 'Date', amount: 'Amount', text: 'Description' }, ''],
    [{ date: 'Date', debit: 'Paid out', credit: 'Paid in', text: 'Payee' }, ''],
    [{ date: 'Date', debit: 'Paid out', text: 'Payee', category: '' }, ''],
    [{ date: '', amount: 'Amount', text: 'Description' }, 'date'],
    [{ date: 'Date', text: 'Description', debit: '', credit: '' }, 'amount'],
    [{ date: 'Date', amount: 'Amount', debit: 'Paid out', text: 'Payee' }, 'not both'],
    [{ date: 'Date', amount: 'Amount' }, 'describes'],
  ];
  for (const [mapping, word] of cases) {
    const problem = mappingProblem(mapping);
    if (word) assert.match(problem, new RegExp(word), JSON.stringify(mapping));
    else assert.equal(problem, '', JSON.stringify(mapping));
  }
});

test('a mapping is sent with only the columns chosen, and the form offers only columns the file has', () => {
  assert.deepEqual(cleanMapping({ date: 'Date', amount: '', debit: 'Out', text: 'Payee', category: null, other: 'x' }),
    { date: 'Date', debit: 'Out', text: 'Payee' });
  // A remembered mapping naming a column this file lacks leaves that field to choose.
  assert.deepEqual(mappingForm({ date: 'Buchungstag', amount: 'Betrag', text: 'Gone' }, ['Buchungstag', 'Betrag', 'Text']),
    { date: 'Buchungstag', amount: 'Betrag', debit: '', credit: '', text: '', category: '' });
  assert.deepEqual(previewBody({ fileName: 'x.csv', content: 'QQ==', target: 'joint', mapping: { date: 'D', amount: '' } }),
    { file_name: 'x.csv', content: 'QQ==', target: 'joint', card: '', mapping: { date: 'D' } });
  assert.equal('mapping' in previewBody({ fileName: 'x.ofx', content: '', target: 'personal' }), false);
});

test('the columns are asked for once, for a CSV whose columns are not known or not remembered, until they read', () => {
  const csv = (extra) => ({ format: 'csv', csv: { header: ['Date'], needs_mapping: false, remembered: false, ...extra }, lines: [] });
  const cases = [
    [{ format: 'ofx', accounts: [], lines: [] }, false, false],
    [csv({ needs_mapping: true }), false, true],
    [csv({}), false, true],
    [csv({ remembered: true }), false, false],
    [csv({}), true, false],
    // Columns chosen that still do not read are asked for again.
    [csv({ needs_mapping: true }), true, true],
  ];
  for (const [preview, chosen, asks] of cases) assert.equal(asksForColumns(preview, chosen), asks, JSON.stringify([preview, chosen]));
});

test('a line\u2019s kind follows its direction and the card chosen until the user picks one', () => {
  const out = line();
  const inn = line({ direction: 'in', kind: 'income' });
  const cases = [
    // [line, target, card, chosen kind, expected kind]
    [out, 'personal', '', null, 'expense'],
    [out, 'personal', 'Visa', null, 'card_purchase'],
    [inn, 'personal', 'Visa', null, 'income'],
    [out, 'personal', 'Visa', 'expense', 'expense'],
    [out, 'personal', '', 'income', 'income'],
    // A card purchase without a card cannot be: back to an expense.
    [out, 'personal', '', 'card_purchase', 'expense'],
    [out, 'joint', '', null, 'joint'],
    [out, 'joint', '', 'expense', 'joint'],
  ];
  for (const [l, target, card, kind, expected] of cases) {
    const r = resolveLine(l, { include: true, kind, category: 'Food' }, target, card, OPEN);
    assert.equal(r.kind, expected, JSON.stringify([l.direction, target, card, kind]));
  }
  assert.deepEqual(kindOptions('personal', ''), ['expense', 'income']);
  assert.deepEqual(kindOptions('personal', 'Visa'), ['expense', 'card_purchase', 'income']);
  assert.deepEqual(kindOptions('joint', 'Visa'), ['joint']);
});

test('lines that cannot be imported start unticked and stay so; duplicates start unticked but can be ticked', () => {
  // February is locked, and a third period has gone since the preview.
  const locked = periodLocks([{ name: MARCH, locked: false }, { name: FEB, locked: true }, { locked: false }]);
  assert.deepEqual([...locked], [[MARCH, false], [FEB, true]]);
  const lines = [
    line(),
    line({ duplicate: true, duplicate_reason: 'already in the household', include: false }),
    line({ period: null, in_current_period: false, include: false }),
    line({ period: FEB, in_current_period: false, date: '2025-02-20' }),
    line({ period: FEB, in_current_period: false, direction: 'in', kind: 'income' }),
    line({ period: 'Gone', in_current_period: false }),
  ];
  const choices = initialChoices(lines);
  const first = resolveAll(lines, choices, 'personal', '', locked);
  assert.deepEqual(first.map((x) => x.include), [true, false, false, false, true, false]);

  const ticked = choices.map((c) => ({ ...c, include: true }));
  const r = resolveAll(lines, ticked, 'personal', '', locked);
  assert.deepEqual(r.map((x) => x.include), [true, true, false, false, true, false]);
  assert.match(r[2].blocked, /No period/);
  assert.match(r[3].blocked, /locked/);
  assert.match(r[5].blocked, /no longer exists/);
  // An expense of a locked period can still come in as an income.
  assert.equal(resolveLine(lines[3], { include: true, kind: 'income', category: '' }, 'personal', '', locked).include, true);
  assert.equal(tickedCount(r), 3);
  const r2 = tickAll(choices, r, true);
  // Tick all passes over what cannot be imported; untick all leaves nothing.
  assert.deepEqual(r2.map((c) => c.include), [true, true, false, false, true, false]);
  assert.deepEqual(tickAll(choices, r, false).map((c) => c.include), [false, false, false, false, false, false]);
  // Leaving out the other periods keeps the current period's choices.
  assert.deepEqual(leaveOutOtherPeriods(lines, ticked).map((c) => c.include), [true, true, false, false, false, false]);
});

test('money in starts unticked where it is no income, and can still be ticked', () => {
  const refund = line({ direction: 'in', kind: 'income', category: 'Available budget' });
  const fresh = { include: null, kind: null, category: '' };
  const cases = [
    // [target, card, line from the service, ticked at first, note]
    ['personal', '', refund, true, /^$/],
    // Money into a card pays it off or refunds it.
    ['personal', 'Visa', refund, false, /payment or refund/],
    // The service leaves money into the joint account out; ticked, it is a refund.
    ['joint', '', { ...refund, kind: 'joint', include: false, note: 'money into the joint account is not a joint transaction' },
      false, /refund that takes its amount off/],
    // A reason of the service's own is shown as it gives it.
    ['personal', '', { ...refund, include: false, note: 'no amount could be read' }, false, /^No amount could be read\.$/],
  ];
  for (const [target, card, l, include, note] of cases) {
    const r = resolveLine(l, fresh, target, card, OPEN);
    assert.equal(r.include, include, `${target} ${card}`);
    assert.match(r.note, note, `${target} ${card}`);
    assert.equal(resolveLine(l, { ...fresh, include: true }, target, card, OPEN).include, true, `${target} ${card} ticked`);
  }
});

test('an income goes to where the service suggested, spending to the category chosen', () => {
  const salary = line({ direction: 'in', kind: 'income', category: 'Available budget' });
  const shop = line({ category: 'Food' });
  const [salaryChoice, shopChoice] = initialChoices([salary, shop]);
  assert.equal(resolveLine(salary, salaryChoice, 'personal', '', OPEN).category, 'Available budget');
  // Made spending, the salary needs a category of spending, not where an income goes.
  assert.equal(resolveLine(salary, { ...salaryChoice, kind: 'expense' }, 'personal', '', OPEN).category, 'MISC');
  assert.equal(resolveLine(shop, { ...shopChoice, kind: 'income' }, 'personal', '', OPEN).category, 'Available budget');
  assert.equal(resolveLine(shop, { ...shopChoice, category: 'Fun' }, 'personal', '', OPEN).category, 'Fun');
});

test('the apply takes the ticked lines as the user left them, each to its own period', () => {
  const preview = {
    format: 'csv', current_period: MARCH,
    csv: { header: ['Date', 'Description', 'Amount'], mapping: { date: 'Date', text: 'Description', amount: 'Amount' } },
  };
  const lines = [
    line({ line: 2 }),
    line({ line: 3, text: 'SALARY', amount: 2500, direction: 'in', kind: 'income', category: 'Available budget' }),
    line({ line: 4, text: 'CINEMA', amount: 9, category: 'Fun', duplicate: true, include: false }),
    line({ line: 5, text: 'TRAIN', amount: 30, category: 'Transport', period: FEB, in_current_period: false }),
  ];
  const choices = initialChoices(lines);
  choices[0] = { ...choices[0], category: 'Fun' };
  // With a card, money in starts unticked: ticked here, it is an income all the same.
  choices[1] = { ...choices[1], include: true };
  choices[3] = { ...choices[3], kind: 'expense' };
  const resolved = resolveAll(lines, choices, 'personal', 'Visa', OPEN);
  const body = applyBody({ preview, lines, resolved, target: 'personal', card: 'Visa', mapping: { date: 'Date', text: 'Description', amount: 'Amount', debit: '' } });
  assert.deepEqual(body, {
    target: 'personal', card: 'Visa', format: 'csv',
    csv_header: ['Date', 'Description', 'Amount'],
    mapping: { date: 'Date', text: 'Description', amount: 'Amount' },
    lines: [
      { date: '2025-03-04', text: 'TESCO STORES', amount: 12.5, direction: 'out', kind: 'card_purchase', category: 'Fun',
        period: MARCH, account: '', fitid: '', csv_line: 2 },
      { date: '2025-03-04', text: 'SALARY', amount: 2500, direction: 'in', kind: 'income', category: 'Available budget',
        period: MARCH, account: '', fitid: '', csv_line: 3 },
      { date: '2025-03-04', text: 'TRAIN', amount: 30, direction: 'out', kind: 'expense', category: 'Transport',
        period: FEB, account: '', fitid: '', csv_line: 5 },
    ],
  });
  assert.equal(importLabel(tickedCount(resolved)), 'Import 3 transactions');
  assert.equal(importLabel(1), 'Import 1 transaction');

  // An OFX statement carries its account and transaction ids, and no columns.
  const ofx = applyBody({
    preview: { format: 'ofx', accounts: [{ id: '1234', type: 'bank' }] },
    lines: [line({ account: '1234', fitid: 'T-1', line: 1 })],
    resolved: [{ include: true, kind: 'expense', category: 'Food' }],
    target: 'personal', card: '',
  });
  assert.deepEqual(ofx, { target: 'personal', card: '', format: 'ofx', lines: [{ date: '2025-03-04', text: 'TESCO STORES',
    amount: 12.5, direction: 'out', kind: 'expense', category: 'Food', period: MARCH, account: '1234', fitid: 'T-1' }] });
});

test('the notice says how many were added, skipped and left out', () => {
  const cases = [
    [{ ok: true, added: 1, skipped: [] }, 0, 'Statement imported: 1 transaction added.'],
    [{ ok: true, added: 5, skipped: [] }, 2, 'Statement imported: 5 transactions added and 2 left out.'],
    [{ ok: true, added: 3, skipped: [{ line: 4, reason: 'already in the household' }] }, 0,
      'Statement imported: 3 transactions added and 1 skipped as already in the household.'],
    [{ ok: true, added: 0, skipped: [{ line: 1 }, { line: 2 }] }, 1,
      'Statement imported: 0 transactions added, 2 skipped as already in the household and 1 left out.'],
  ];
  for (const [answer, leftOut, text] of cases) assert.equal(importNotice(answer, leftOut), text);
});

test('categories are the household\u2019s own for the target, with any suggestion it does not list', () => {
  const config = { personal: ['Food', 'Fun'], joint: ['Bills', 'Groceries'] };
  const lines = [line({ category: 'Food' }), line({ category: 'Pets' }), line({ category: '' })];
  assert.deepEqual(categoryChoices(config, 'personal', lines), ['Food', 'Fun', 'MISC', 'Pets']);
  assert.deepEqual(categoryChoices(config, 'joint', [line({ category: 'Bills' })]), ['Bills', 'Groceries']);
  assert.equal(duplicateLabel('twice in this file'), 'Twice in this file');
});

test('the lines are counted by where their dates fall', () => {
  const lines = [line(), line({ period: FEB, in_current_period: false }), line({ period: FEB, in_current_period: false }),
    line({ period: null, in_current_period: false }), line({ period: 'Deleted since', in_current_period: false })];
  assert.deepEqual(periodSummary(lines, OPEN), { here: 1, elsewhere: [{ period: FEB, count: 2 }], nowhere: 2 });
});
