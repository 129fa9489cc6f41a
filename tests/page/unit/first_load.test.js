// The first load takes the answers the page asked for before its modules had
// all arrived, and asks again when those failed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { askFirstAnswers } from '../../../Data/static/js/core/first_load.js';
import * as store from '../../../Data/static/js/core/store.js';

// A service whose views carry a wage that counts the requests;
// the first `failing` requests of all find no service.
function fakeService({ failing = 0 } = {}) {
  const calls = [];
  let documents = 0;
  globalThis.fetch = async (path) => {
    calls.push(path);
    if (calls.length <= failing) throw new TypeError('Failed to fetch');
    const json = (text) => new Response(text, { headers: { 'Content-Type': 'application/json' } });
    if (path === '/api/view') return json(`{"document": {"wage": ${++documents}}, "index": [], "period": null}`);
    return json('{"app_name":"Velmora","app_version":"1"}');
  };
  return calls;
}

test('the first load takes the answers asked for early and asks for nothing more', async () => {
  const calls = fakeService();
  askFirstAnswers();
  await store.load();
  assert.equal(store.getState().status, 'ready');
  assert.equal(store.getState().doc.wage, 1);
  assert.deepEqual(calls.sort(), ['/api/meta', '/api/view']);
});

test('early answers that found no service are asked for again', async () => {
  const calls = fakeService({ failing: 2 });
  askFirstAnswers();
  await store.load();
  assert.equal(store.getState().status, 'ready');
  assert.equal(store.getState().doc.wage, 1, 'the document of the second asking');
  assert.equal(calls.length, 4);
});
