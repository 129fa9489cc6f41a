// The installed index.html loads the one bundled script in place of the
// modules: nothing of the module layout may survive that would fetch them
// again, and a template laid out otherwise stops the build.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { bundledIndex, BUNDLE } from '../../../scripts/bundle-page.mjs';

const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const template = fs.readFileSync(path.join(REPO, 'Data', 'templates', 'index.html'), 'utf8');

test('the page\u2019s own template loads only the bundle, and keeps the early answers and the import map', () => {
  const html = bundledIndex(template);
  assert.deepEqual([...html.matchAll(/<script type="module"[^>]*src="([^"]+)"/g)].map((m) => m[1]), [BUNDLE]);
  assert.doesNotMatch(html, /modulepreload|\/static\/js\/main\.js|first_load\.js/);
  assert.match(html, /<link rel="preload" href="\/api\/view" as="fetch" crossorigin>/);
  assert.match(html, /<script type="importmap">[\s\S]*"chart\.js"/, 'Chart.js is still found by its name when a chart is shown');
  assert.match(html, /Loading your household/, 'the frame before the household stays');
});

test('a template that does not load main.js as expected is refused', () => {
  for (const html of ['<html></html>', template.replace('src="/static/js/main.js"', 'src="/static/js/app.js"')]) {
    assert.throws(() => bundledIndex(html), /no longer loads its modules/);
  }
});
