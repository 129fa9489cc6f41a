import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createUndoHistory } from '../../../Data/static/js/core/undo.js';

test('the history gives back the newest change first and forgets beyond its depth', () => {
  const h = createUndoHistory({ depth: 3 });
  assert.equal(h.pop(), null);
  for (const n of [1, 2, 3, 4]) h.push(`doc${n}`, `change ${n}`);
  assert.equal(h.length, 3);
  assert.equal(h.latest(), 'change 4');
  assert.deepEqual([h.pop(), h.pop(), h.pop(), h.pop()].map((e) => e && e.text), ['doc4', 'doc3', 'doc2', null]);
  assert.equal(h.latest(), null);
});

test('large documents are dropped oldest first, but the newest stays even when alone too large', () => {
  const h = createUndoHistory({ depth: 10, chars: 10 });
  h.push('aaaa', 'a');
  h.push('bbbb', 'b');
  h.push('cccc', 'c');
  assert.deepEqual([h.length, h.latest()], [2, 'c']);
  h.push('x'.repeat(50), 'huge');
  assert.deepEqual([h.length, h.latest()], [1, 'huge']);
});

// The store against a fake service holding one document text.
function fakeService(initial) {
  const service = { text: initial, saves: [] };
  globalThis.fetch = async (path, init) => {
    const json = (text, status = 200) => new Response(text, { status, headers: { 'Content-Type': 'application/json' } });
    if (path === '/api/document') return json(service.text);
    if (path === '/api/meta') return json('{"app_name":"Velmora","app_version":"1"}');
    if (path === '/api/save') {
      service.saves.push(init.body);
      service.text = init.body;
      return json('{"ok":true}');
    }
    if (path === '/api/refused') return json('{"ok":false,"error":"Locked"}', 400);
    if (path === '/api/goal/contribute') return json('{"ok":true}'); // the goal was gone: nothing done
    // any other operation changes the document the way the service would
    service.text = service.text.replace('2500.0', '2600.0');
    return json('{"ok":true}');
  };
  return service;
}

test('undo writes back the exact text of the document before the change, and only changes are remembered', async () => {
  const original = '{\n  "wage": 2500.0,\n  "periods": {}\n}';
  const service = fakeService(original);
  const store = await import('../../../Data/static/js/core/store.js');
  const { api } = await import('../../../Data/static/js/core/api.js');
  await store.load();
  assert.equal(store.getState().undoLabel, null);

  const refused = () => fetch('/api/refused', { method: 'POST', headers: {} })
    .then((r) => { if (!r.ok) throw new Error('refused'); });
  assert.equal(await store.act(refused, { done: 'Never shown.' }), false);
  assert.equal(store.getState().undoLabel, null, 'a refusal changed nothing');

  assert.equal(await store.act(() => api.contributeGoal(5, 10), { done: '£10.00 added to \u201cSofa\u201d.' }), true);
  assert.match(store.getState().notices.at(-1).text, /^Nothing was changed/, 'no confirmation of what did not happen');
  assert.equal(store.getState().undoLabel, null);

  assert.equal(await store.act(() => api.addJoint({ amount: 1 }), { done: 'Joint transaction added.' }), true);
  assert.equal(store.getState().notices.at(-1).text, 'Joint transaction added.');
  assert.equal(store.getState().doc.wage, 2600);
  assert.equal(store.getState().undoLabel, 'Joint transaction added.');

  assert.equal(await store.undo(), true);
  assert.equal(service.text, original, 'the file is written back byte for byte, 2500.0 included');
  assert.equal(store.getState().doc.wage, 2500);
  assert.equal(store.getState().undoLabel, null);
  assert.equal(await store.undo(), false, 'nothing more to undo');
  assert.equal(service.saves.length, 1);
});

test('undo refuses, writing nothing, once the household has changed since the page\u2019s last change', async () => {
  const original = '{"wage":2500.0,"periods":{"b":{},"a":{}},"note":"x"}';
  const service = fakeService(original);
  const store = await import('../../../Data/static/js/core/store.js');
  const { api } = await import('../../../Data/static/js/core/api.js');
  await store.load();
  assert.equal(await store.act(() => api.addJoint({ amount: 1 }), { done: 'Joint transaction added.' }), true);
  assert.equal(await store.act(() => api.addJoint({ amount: 1 }), { done: 'Second.' }), true, 'nothing to replace: unchanged');
  assert.equal(store.getState().undoLabel, 'Joint transaction added.');

  // Another window changes the household meanwhile.
  service.text = service.text.replace('"note":"x"', '"note":"from elsewhere"');
  assert.equal(await store.undo(), false);
  assert.equal(service.saves.length, 0, 'nothing was written back');
  assert.equal(store.getState().notices.at(-1).text, store.CHANGED_ELSEWHERE);
  assert.equal(store.getState().doc.note, 'from elsewhere', 'the screen shows the household as it is');
  assert.equal(store.getState().undoLabel, null, 'nothing older can be undone either');
});
