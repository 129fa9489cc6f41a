import { test } from 'node:test';
import assert from 'node:assert/strict';
import { applyEdits, jsonText } from '../../../Data/static/js/household/json_edit.js';
import {
  ACCENTS, BACKGROUND, ON_ACCENT, contrast, readable, membersOf, newProfile, addMember, makeActive, setAccent,
  activeAfterDelete, deletionSummary, freeAccent,
} from '../../../Data/static/js/household/members.js';

const profile = (name, extra = {}) => ({ ...newProfile(name, '#00c48c'), ...extra });
const slot = (extra = {}) => ({ wage: 1000.0, additional_expenses: [], additional_incomes: [], investment_contributions: [], ...extra });

// Three members, Bo active; a period with parts for Al and Cy only, and one
// (locked) with all three.
function household() {
  return {
    periods: {
      March: { locked: false, joint_transactions: [{ amount: 5 }], profiles: { 0: slot(), 2: slot({ additional_expenses: [{}, {}] }) } },
      April: { locked: true, profiles: {
        0: slot(),
        1: slot({ additional_expenses: [{ is_topup: true }, { is_topup: false }, {}], additional_incomes: [{}],
          investment_contributions: [{}] }),
        2: slot(),
      } },
    },
    current_period: 'April',
    setup_done: true,
    user_name: 'Al',
    profiles: [
      profile('Al', { accent: '#5b9cff' }),
      profile('Bo', { global_wage: 2100.5, global_core_expenses: [{ name: 'Rent', amount: 700.0 }],
        personal_budget_categories: [{}, {}], investment_pots: [{ name: 'ISA' }],
        debts: [{ name: 'Loan' }], cards: [{ name: 'Visa' }, { name: 'Amex' }] }),
      profile('Cy', { accent: 'blue' }),
    ],
    active_profile: 1,
    mortgage: {},
  };
}

// The view's index of those periods: what the page knows of every period.
const part = (counts = {}) => ({ counts: { additional_expenses: 0, topups: 0, additional_incomes: 0, core_expenses: 0,
  investment_contributions: 0, ...counts } });
function periodIndex() {
  return [
    { name: 'March', locked: false, joint_transactions: 1, transfers: 0,
      members: { 0: part(), 2: part({ additional_expenses: 2 }) } },
    { name: 'April', locked: true, joint_transactions: 0, transfers: 0, members: {
      0: part(),
      1: part({ additional_expenses: 3, topups: 1, additional_incomes: 1, investment_contributions: 1 }),
      2: part(),
    } },
  ];
}

// What the save would write, read back.
const edited = (doc, edits) => JSON.parse(applyEdits(JSON.stringify(doc), edits));

test('a new member is a profile with every key a profile carries, added last; nothing else changes', () => {
  const doc = household();
  const edits = addMember(doc, { name: 'Di', accent: '#ff7eb6' });
  const after = edited(doc, edits);
  assert.deepEqual(after.profiles.slice(0, 3), doc.profiles);
  assert.deepEqual(Object.entries(after.profiles[3]), [
    ['name', 'Di'], ['accent', '#ff7eb6'], ['global_wage', 0], ['global_core_expenses', []], ['investment_pots', []],
    ['personal_budget_categories', []], ['debts', []], ['cards', []],
  ]);
  assert.deepEqual({ ...after, profiles: doc.profiles }, doc, 'no period gets a part, the active member stays');
  // The wage is an amount, written the way the service writes one.
  assert.match(applyEdits(JSON.stringify(doc), edits), /"global_wage":0\.0,"global_core_expenses":\[\],"investment_pots":\[\],"personal_budget_categories":\[\],"debts":\[\],"cards":\[\]\}\],/);
  assert.throws(() => addMember({ profiles: null }, { name: 'X', accent: '#00c48c' }), TypeError);
  assert.throws(() => addMember(doc, { name: 'X', accent: 'green' }), TypeError);
});

test('switching the active member changes active_profile only', () => {
  const doc = household();
  const after = edited(doc, makeActive(doc, 2, 'Cy'));
  assert.equal(after.active_profile, 2);
  assert.deepEqual({ ...after, active_profile: 1 }, doc);
  for (const [index, name] of [[3, undefined], [-1, undefined], [1.5, undefined], [2, 'Bo']]) {
    assert.throws(() => makeActive(doc, index, name), RangeError, `${index} ${name}`);
  }
  // A document without the key gets it as its last.
  const bare = { profiles: [{}, {}] };
  assert.equal(applyEdits(JSON.stringify(bare), makeActive(bare, 1)), '{"profiles":[{},{}],"active_profile":1}');
});

test('a colour is set on its member only, replacing or adding the accent', () => {
  const doc = household();
  const after = edited(doc, setAccent(doc, 0, '#FF9F43', 'Al'));
  assert.equal(after.profiles[0].accent, '#ff9f43');
  assert.deepEqual({ ...after, profiles: doc.profiles }, doc);
  assert.deepEqual(after.profiles.slice(1), doc.profiles.slice(1));
  const noAccent = { profiles: [{ name: 'Al' }] };
  assert.equal(applyEdits(JSON.stringify(noAccent), setAccent(noAccent, 0, '#a3d94c')),
    '{"profiles":[{"name":"Al","accent":"#a3d94c"}]}');
  assert.throws(() => setAccent(doc, 0, '#12345'), TypeError);
  assert.throws(() => setAccent({ profiles: ['Al'] }, 0, '#a3d94c'), TypeError);
  assert.throws(() => setAccent(doc, 5, '#a3d94c'), RangeError);
});

test('edits leave every other byte of the text as it was', () => {
  // The answer's text: amounts written as doubles, escapes, nesting, spaces.
  const text = '{"a":[1.0,{"x":"}\\"]"}] , "profiles" : [ {"name":"Al","accent":"#00c48c","global_wage":2500.0} ],'
    + '"active_profile":0,"goals":[{"current":0.0,"name":"\\u00a3 fund"}]}';
  const doc = JSON.parse(text);
  const out = applyEdits(text, [...setAccent(doc, 0, '#5b9cff'), ...makeActive(doc, 0), ...addMember(doc, { name: 'Bo', accent: '#b592ff' })]);
  assert.equal(out, '{"a":[1.0,{"x":"}\\"]"}] , "profiles" : [ {"name":"Al","accent":"#5b9cff","global_wage":2500.0},'
    + '{"name":"Bo","accent":"#b592ff","global_wage":0.0,"global_core_expenses":[],"investment_pots":[],'
    + '"personal_budget_categories":[],"debts":[],"cards":[]} ],"active_profile":0,"goals":[{"current":0.0,"name":"\\u00a3 fund"}]}');
  assert.equal(applyEdits('{"profiles":[]}', addMember({ profiles: [] }, { name: 'A', accent: '#00c48c' })),
    `{"profiles":[${jsonText(newProfile('A', '#00c48c'), ['global_wage'])}]}`);
  // A repeated key counts by its last occurrence, as reading the text does.
  assert.equal(applyEdits('{"k":1,"k":2}', [{ set: ['k'], value: 3 }]), '{"k":1,"k":3}');
  assert.throws(() => applyEdits('{"profiles":{}}', [{ append: ['profiles'], value: 1 }]), TypeError);
  assert.throws(() => applyEdits('{"profiles":[{"a":1}', [{ set: ['profiles', 0, 'a'], value: 2 }]), SyntaxError);
  assert.throws(() => applyEdits('{}', [{ set: ['profiles', 0, 'accent'], value: '#000000' }]), RangeError);
});

test('doubles are written with a fraction, whole numbers without', () => {
  assert.equal(jsonText({ w: 0, n: 0, x: [{ w: 2.5 }, { w: 1e21 }] }, ['w']), '{"w":0.0,"n":0,"x":[{"w":2.5},{"w":1e+21}]}');
});

test('the member list shows names, colours, who is active and their parts in periods', () => {
  const doc = household();
  doc.profiles.push({ name: '  ', accent: '#5B9CFF' }, 'broken');
  const m = membersOf(doc, periodIndex());
  assert.deepEqual(m.map((x) => [x.name, x.accent, x.active, x.periods, x.inCurrent]), [
    ['Al', '#5b9cff', false, 2, true],
    ['Bo', '#00c48c', true, 1, true],
    ['Cy', '#00c48c', false, 2, true], // an accent that is no colour shows as the default
    ['Member 4', '#5B9CFF', false, 0, false],
    ['Member 5', '#00c48c', false, 0, false],
  ]);
  assert.deepEqual([m[1].wage, m[1].debts, m[1].cards, m[1].periodCount], [2100.5, 1, 2, 2]);
  assert.deepEqual(membersOf({ profiles: {} }, []), []);
  // A part that is not a record is no part; an index the page cannot read holds no periods.
  const odd = [{ name: 'March', members: { 0: 'x', 1: {} } }, { members: { 0: {} } }];
  assert.deepEqual(membersOf(doc, odd).slice(0, 2).map((x) => [x.periods, x.periodCount, x.inCurrent]), [[0, 1, false], [1, 1, false]]);
  assert.deepEqual(membersOf(doc, null)[0].periodCount, 0);
});

test('the active member after a delete: the same member, or the one moving into its place', () => {
  // [profiles, active, deleted, active afterwards]
  const cases = [
    [3, 1, 0, 0], // X, Y, Z with Y active, X deleted: Y at 0
    [3, 2, 0, 1], // Z stays active
    [3, 2, 1, 1],
    [2, 1, 0, 0],
    [3, 1, 1, 1], // Y deleted: Z moves into its place
    [3, 2, 2, 0], // the last one deleted: the first
    [3, 0, 2, 0],
  ];
  for (const [n, active, index, want] of cases) {
    const doc = { profiles: Array.from({ length: n }, () => ({})), active_profile: active };
    assert.equal(activeAfterDelete(doc, index), want, `${n} ${active} ${index}`);
  }
});

test('a delete summary lists what is the member\u2019s own, in every period', () => {
  const s = deletionSummary(household(), periodIndex(), 1);
  assert.deepEqual(s, {
    refused: null,
    name: 'Bo',
    wage: 2100.5,
    coreTemplates: 1,
    budgetTemplates: 2,
    investmentPots: 1,
    debts: ['Loan'],
    cards: ['Visa', 'Amex'],
    periods: ['April'],
    lockedPeriods: 1,
    expenses: 3,
    topUps: 1,
    incomes: 1,
    contributions: 1,
    activeAfter: 'Cy',
    activeChanges: true,
  });
  const cy = deletionSummary(household(), periodIndex(), 2);
  assert.deepEqual([cy.periods, cy.expenses, cy.lockedPeriods, cy.activeAfter, cy.activeChanges], [['March', 'April'], 2, 1, 'Bo', false]);
});

test('the only member, or none, cannot be deleted; the refusal is in plain words', () => {
  for (const profiles of [[profile('Al')], []]) {
    const s = deletionSummary({ profiles }, [], 0);
    assert.match(s.refused, /^A household needs at least one member, so its only member cannot be deleted\./);
    assert.equal(s.name, undefined);
  }
  assert.equal(deletionSummary(household(), periodIndex(), 3).refused, 'That member no longer exists.');
});

test('palette colours read on the dark background and under a button\u2019s dark text', () => {
  for (const a of ACCENTS) {
    assert.ok(readable(a.value), `${a.name} ${contrast(a.value, BACKGROUND).toFixed(2)} ${contrast(a.value, ON_ACCENT).toFixed(2)}`);
  }
  assert.equal(new Set(ACCENTS.map((a) => a.value)).size, ACCENTS.length);
  assert.equal(contrast('#000000', '#ffffff').toFixed(0), '21');
  for (const dark of ['#1a2b3c', '#0000ff', '#606060']) assert.equal(readable(dark), false, dark);
  assert.equal(readable('#fff'), false, 'not a colour of six digits');
});

test('a new member is offered the first colour nobody has', () => {
  assert.equal(freeAccent(household()), ACCENTS[1].value); // green (also Cy's unreadable one) and blue taken
  const all = { profiles: ACCENTS.map((a) => ({ accent: a.value.toUpperCase() })) };
  assert.equal(freeAccent(all), ACCENTS[0].value);
});
