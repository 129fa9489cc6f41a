import { test } from 'node:test';
import assert from 'node:assert/strict';
import { changeLabel } from '../../../Data/static/js/core/changes.js';
import { api } from '../../../Data/static/js/core/api.js';

test('a change reads by the route it came through, and an unknown route reads as the last change', () => {
  const cases = [
    ['/api/personal/expense/add', 'adding an expense'],
    ['/api/versions/restore', 'restoring an earlier household'],
    ['/api/undo', 'an undo'],
    ['', 'the last change'],
    ['/api/something/new', 'the last change'],
    [null, 'the last change'],
    ['toString', 'the last change'],
    ['__proto__', 'the last change'],
  ];
  for (const [route, words] of cases) assert.equal(changeLabel(route), words, String(route));
  assert.equal(changeLabel('', 'a change'), 'a change');
});

// Posts that change nothing stored: no undo or version can name them.
const NOT_CHANGES = ['/api/view', '/api/search', '/api/set_title', '/api/restart', '/api/heartbeat',
  '/api/update/download', '/api/import/preview'];

test('every route through which the page changes the household has words', async () => {
  const posted = new Set();
  globalThis.fetch = async (path, init) => {
    if (init.method === 'POST') posted.add(path);
    return new Response('{"ok":true}', { headers: { 'Content-Type': 'application/json' } });
  };
  for (const op of Object.values(api)) await op({}, {});
  const changes = [...posted].filter((p) => !NOT_CHANGES.includes(p));
  assert.ok(changes.length > 40, 'the page\u2019s operations were called');
  assert.deepEqual(changes.filter((p) => changeLabel(p) === 'the last change'), []);
});
