// The store holds the service's view of the household, asks for it again after
// every operation, and undoes and redoes through the service's journal.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as store from '../../../Data/static/js/core/store.js';
import { api } from '../../../Data/static/js/core/api.js';

const TIME = '2025-03-05T14:03:22';

// A service keeping a document and a journal of its changes; `conflict` makes
// its undo and redo refuse as they do once the household changed elsewhere.
function fakeService() {
  const service = { doc: { wage: 2500, expenses: [] }, done: [], undone: [], conflict: false, calls: [] };
  const json = (value, status = 200) => new Response(JSON.stringify(value), { status, headers: { 'Content-Type': 'application/json' } });
  const entry = (list) => (list.length ? { route: list.at(-1).route, time: TIME } : null);
  globalThis.fetch = async (path, init) => {
    service.calls.push(path);
    if (path === '/api/view') {
      return json({ document: service.doc, period: null, index: [{ name: 'A', members: {} }],
        journal: { undo: entry(service.done), redo: entry(service.undone) } });
    }
    if (path === '/api/meta') return json({ app_name: 'Velmora', app_version: '1' });
    if (path === '/api/personal/expense/add') {
      service.done.push({ route: path, before: service.doc });
      service.doc = { ...service.doc, expenses: [...service.doc.expenses, JSON.parse(init.body).amount] };
      service.undone = [];
      return json({ ok: true });
    }
    if (path === '/api/goal/contribute') return json({ ok: true }); // the goal was gone: nothing done
    if (path === '/api/personal/expense/delete') return json({ error: 'No period' }, 400);
    if (path === '/api/undo' || path === '/api/redo') {
      const undo = path === '/api/undo';
      if (service.conflict) return json({ error: `Nothing was ${undo ? 'undone' : 'redone'}: the household has changed since.` }, 409);
      const [from, to] = undo ? [service.done, service.undone] : [service.undone, service.done];
      if (!from.length) return json({ error: `There is nothing to ${undo ? 'undo' : 'redo'}.` }, 409);
      const step = from.pop();
      to.push({ route: step.route, before: service.doc });
      service.doc = step.before;
      return json({ [undo ? 'undone' : 'redone']: { route: step.route, time: TIME } });
    }
    throw new Error(`unexpected ${path}`);
  };
  return service;
}

const lastNotice = () => store.getState().notices.at(-1);

test('an operation is followed by the view again, and its confirmation offers the service\u2019s undo', async () => {
  const service = fakeService();
  await store.load();
  const s0 = store.getState();
  assert.deepEqual([s0.status, s0.doc.wage, s0.index.map((e) => e.name), s0.journal], ['ready', 2500, ['A'], { undo: null, redo: null }]);

  assert.equal(await store.act(() => api.addExpense({ amount: 4 }), { done: 'Expense added.' }), true);
  const s1 = store.getState();
  assert.deepEqual(s1.doc.expenses, [4]);
  assert.deepEqual(s1.journal.undo, { route: '/api/personal/expense/add', time: TIME });
  assert.ok(s1.revision > s0.revision, 'in-place fields see the change');
  assert.deepEqual([lastNotice().text, lastNotice().undoable], ['Expense added.', true]);

  assert.equal(await store.act(() => api.contributeGoal(5, 10), { done: '£10.00 added.' }), true);
  assert.match(lastNotice().text, /^Nothing was changed/, 'no confirmation of what did not happen');
  assert.equal(store.getState().revision, s1.revision);

  const before = service.calls.length;
  assert.equal(await store.act(() => api.deleteExpense(0), { done: 'Never shown.' }), false);
  assert.deepEqual(service.calls.slice(before), ['/api/personal/expense/delete', '/api/view'], 'a refusal is followed by a fresh look');
  assert.equal(lastNotice().kind, 'error');
});

test('undo and redo go through the service and say what the service took back, not what the page expected', async () => {
  const service = fakeService();
  await store.load();
  assert.equal(await store.undo(), false, 'nothing to undo: nothing is asked');
  assert.equal(await store.redo(), false);
  assert.ok(!service.calls.includes('/api/undo') && !service.calls.includes('/api/redo'));

  await store.act(() => api.addExpense({ amount: 4 }), { done: 'Expense added.' });
  // The page's view is behind: the service's latest change is another.
  service.done.at(-1).route = '/api/goal/add';
  assert.equal(await store.undo(), true);
  assert.deepEqual([lastNotice().text, lastNotice().undoable], ['Undone: adding a goal', false]);
  assert.deepEqual(store.getState().doc.expenses, []);
  assert.deepEqual(store.getState().journal, { undo: null, redo: { route: '/api/goal/add', time: TIME } });

  assert.equal(await store.redo(), true);
  assert.equal(lastNotice().text, 'Redone: adding a goal');
  assert.deepEqual(store.getState().doc.expenses, [4]);
});

test('a refused undo shows the service\u2019s own words once, and the household as it is', async () => {
  const service = fakeService();
  await store.load();
  await store.act(() => api.addExpense({ amount: 4 }), { done: 'Expense added.' });
  service.conflict = true;
  service.doc = { ...service.doc, wage: 2600 }; // changed elsewhere
  assert.equal(await store.undo(), false);
  assert.deepEqual([lastNotice().kind, lastNotice().text, lastNotice().detail],
    ['error', 'Nothing was undone: the household has changed since.', '']);
  assert.equal(store.getState().doc.wage, 2600);
});
