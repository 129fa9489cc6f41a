import { test } from 'node:test';
import assert from 'node:assert/strict';
import { api, ApiError, refusalMessage, failureMessage } from '../../../Data/static/js/core/api.js';

// Answers every request with the given status, content type and body text,
// and records what was asked.
function fakeFetch(status, type, text) {
  const calls = [];
  globalThis.fetch = async (path, init) => {
    calls.push({ path, method: init.method, body: init.body === undefined ? undefined : JSON.parse(init.body),
      type: init.headers['Content-Type'] });
    return new Response(text, { status, headers: { 'Content-Type': type } });
  };
  return calls;
}

const OK = ['application/json', '{"ok":true}\n'];

// Every route of the interface apart from the page itself.
const ROUTES = `GET /api/view, POST /api/view, POST /api/search, POST /api/undo, POST /api/redo, GET /api/versions,
POST /api/versions/restore, GET /api/data, GET /api/document, GET /api/meta, POST /api/save, POST /api/setup, POST /api/config/update, POST /api/currency,
POST /api/period/new, POST /api/period/select, POST /api/period/lock, POST /api/period/delete, POST /api/notes/update,
POST /api/profile/edit, POST /api/profile/delete, POST /api/joint/transaction/add, POST /api/joint/transaction/delete,
POST /api/joint/alloc/set, POST /api/joint/leftover/set, POST /api/transfer/joint_to_personal, POST /api/transfer/topup,
POST /api/transfer/delete, POST /api/personal/expense/add, POST /api/personal/expense/delete,
POST /api/personal/income/add, POST /api/personal/income/delete, POST /api/core_expense/add, POST /api/core_expense/edit,
POST /api/core_expense/delete, POST /api/budget_category/add, POST /api/budget_category/delete, POST /api/savings/update,
POST /api/savings/contribute, POST /api/investment/contribute, POST /api/investment/pot/add, POST /api/goal/add,
POST /api/goal/contribute, POST /api/goal/delete, POST /api/debt/add, POST /api/debt/pay, POST /api/debt/delete,
POST /api/card/add, POST /api/card/pay, POST /api/card/delete, POST /api/mortgage/save, POST /api/mortgage/update,
POST /api/mortgage/remortgage, POST /api/bill/add, POST /api/bill/delete, GET /api/bill/next_dates,
POST /api/import/preview, POST /api/import/apply,
GET /api/check_update, POST /api/update/download, POST /api/set_title, POST /api/restart, POST /api/heartbeat,
POST /api/personal/expense/edit, POST /api/personal/income/edit, POST /api/joint/transaction/edit, POST /api/bill/edit,
POST /api/debt/edit, POST /api/card/edit, POST /api/goal/edit, POST /api/budget_category/edit`
  .split(',').map((s) => s.trim());

test('every route of the interface has its operation', async () => {
  const calls = fakeFetch(200, ...OK);
  for (const op of Object.values(api)) await op({}, {});
  assert.deepEqual([...new Set(calls.map((c) => `${c.method} ${c.path}`))].sort(), [...ROUTES].sort());
  for (const c of calls) {
    if (c.method === 'POST') assert.equal(c.type, 'application/json', c.path);
    else assert.equal(c.body, undefined, c.path);
  }
});

test('fields left undefined stay out of the body, so the service applies its defaults', async () => {
  const calls = fakeFetch(200, ...OK);
  await api.editCoreExpense(2, { amount: 12.5 });
  await api.addExpense({ amount: 4, reason: 'Tea' });
  assert.deepEqual(calls.map((c) => c.body), [{ index: 2, amount: 12.5 }, { amount: 4, reason: 'Tea' }]);
});

test('a document given as text is saved as it stands and read back with its text', async () => {
  const text = '{\n  "wage": 2500.0,\n  "t": "caf\\u00e9"\n}';
  let sent = null;
  globalThis.fetch = async (path, init) => {
    if (path === '/api/save') { sent = init.body; return new Response('{"ok":true}', { headers: { 'Content-Type': 'application/json' } }); }
    return new Response(text, { headers: { 'Content-Type': 'application/json' } });
  };
  await api.save(text);
  assert.equal(sent, text);
  assert.deepEqual(await api.dataWithText(), { value: { wage: 2500, t: 'caf\u00e9' }, text });
});

test('a whole household written back arrives as the same bytes, however it is sent', async () => {
  const sent = [];
  globalThis.fetch = async (path, init) => {
    sent.push({ type: init.headers['Content-Type'], bytes: Buffer.from(await new Response(init.body).arrayBuffer()) });
    return new Response('{"ok":true}', { headers: { 'Content-Type': 'application/json' } });
  };
  const small = '{"t": "caf\u00e9 → £"}';
  const large = `{"notes": "${'£— \u00e9 2500.0 '.repeat(40000)}", "wage": 2500.0}`;
  await api.save(small);
  await api.save(large);
  assert.deepEqual(sent.map((s) => s.type), ['application/json', 'application/json']);
  assert.equal(sent[0].bytes.toString('utf8'), small);
  assert.equal(sent[1].bytes.toString('utf8'), large);
  assert.ok(large.length > 256 * 1024, 'large enough to go as a Blob');
});

test('a refusal comes back in plain words with the service\u2019s own text', async () => {
  fakeFetch(400, 'application/json', '{"error":"Locked"}\n');
  await assert.rejects(api.addExpense({ amount: 1 }), (e) => e instanceof ApiError && e.refusal === 'Locked'
    && e.status === 400 && /locked/i.test(e.message) && e.message !== 'Locked');
  fakeFetch(404, 'application/json', '{"error":"Not found"}\n');
  await assert.rejects(api.selectPeriod('gone'), { refusal: 'Not found', message: 'That period no longer exists.' });
  fakeFetch(200, 'application/json', '{"error":"offline","ok":false}\n');
  await assert.rejects(api.checkUpdate(), { refusal: 'offline' });
});

test('failures are errors too, never silent', async () => {
  fakeFetch(500, 'text/html', '<h1>500 Internal Server Error</h1>');
  await assert.rejects(api.addIncome({ amount: 1 }), (e) => e.status === 500 && e.refusal === null
    && /may or may not have been saved/.test(e.message) && !/Nothing was changed/.test(e.message));
  fakeFetch(200, 'text/html', 'not json');
  await assert.rejects(api.data(), /could not be read/);
  globalThis.fetch = async () => { throw new TypeError('Failed to fetch'); };
  await assert.rejects(api.data(), /cannot be reached/);
});

test('the view, undo, redo, restore and import refusals are shown in the service\u2019s own words', async () => {
  const cases = [
    [() => api.undo(), 409, 'There is nothing to undo.'],
    [() => api.redo(), 409, 'Nothing was redone: the household has changed since (in another window, say), and redoing would throw that change away.'],
    [() => api.restoreVersion(7), 404, 'That version is no longer kept.'],
    [() => api.viewPeriod('gone'), 404, 'That period no longer exists.'],
    [() => api.importPreview({}), 400, 'Line 7: "12,x" is not an amount.'],
    [() => api.importApply({}), 404, 'The period 1 May 2025 \u2192 31 May 2025 no longer exists.'],
  ];
  for (const [call, status, text] of cases) {
    fakeFetch(status, 'application/json', JSON.stringify({ error: text }));
    await assert.rejects(call(), (e) => e instanceof ApiError && e.message === text && e.refusal === text && e.status === status);
  }
});

test('a period and a version are asked for by the body the service reads', async () => {
  const calls = fakeFetch(200, 'application/json', '{"restored":{"id":7,"time":"2025-03-05T14:03:22"}}');
  assert.deepEqual(await api.restoreVersion(7), { restored: { id: 7, time: '2025-03-05T14:03:22' } });
  await api.viewPeriod('1 March 2025 \u2192 31 March 2025');
  assert.deepEqual(calls.map((c) => [c.path, c.body]), [['/api/versions/restore', { id: 7 }],
    ['/api/view', { period: '1 March 2025 \u2192 31 March 2025' }]]);
});

test('refusals the page does not know still show their text', () => {
  assert.equal(refusalMessage('/api/goal/add', 'Something new'), 'Velmora refused: Something new');
  assert.equal(refusalMessage('/api/budget_category/add', 'Exists'), 'There is already a budget category with that name.');
});

test('only failures that come before anything runs say that nothing changed', () => {
  // a 500 may follow a change already in the file
  for (const [status, nothingChanged] of [[500, false], [502, false], [503, true], [413, true], [400, true], [415, true]]) {
    assert.equal(/Nothing was changed/.test(failureMessage(status)), nothingChanged, String(status));
  }
});
