// The page asks for every module of its import graph at once (modulepreload)
// instead of finding them one level at a time: the list in the template must
// be exactly the modules that main.js reaches.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const DATA = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../Data');
const template = fs.readFileSync(path.join(DATA, 'templates', 'index.html'), 'utf8');

// What static imports and re-exports name, minified or not.
const IMPORTED = /(?:\bimport|\bfrom)\s*['"]([^'"]+)['"]/g;

function moduleGraph(entry, importMap) {
  const found = [];
  const queue = [entry];
  while (queue.length) {
    const url = queue.shift();
    if (found.includes(url)) continue;
    found.push(url);
    const text = fs.readFileSync(path.join(DATA, url), 'utf8');
    for (const [, named] of text.matchAll(IMPORTED)) {
      // Only module paths and bare names the import map knows: "from" also
      // stands in the page's texts.
      if (!(named in importMap) && !/^\.{0,2}\/[\w./-]+\.m?js$/.test(named)) continue;
      const next = importMap[named] || new URL(named, `http://page${url}`).pathname;
      queue.push(next);
    }
  }
  return found;
}

test('every module main.js reaches is preloaded, and nothing else', () => {
  const importMap = JSON.parse(template.match(/<script type="importmap">([\s\S]*?)<\/script>/)[1]).imports;
  const entry = template.match(/<script type="module" src="([^"]+)"/)[1];
  const graph = moduleGraph(entry, importMap);
  const preloaded = [...template.matchAll(/<link rel="modulepreload" href="([^"]+)">/g)].map((m) => m[1]);
  const missing = graph.filter((url) => !preloaded.includes(url));
  const extra = preloaded.filter((url) => !graph.includes(url));
  const lines = (urls) => urls.map((u) => `<link rel="modulepreload" href="${u}">`).join('\n');
  assert.deepEqual(missing, [], `add to the template:\n${lines(missing)}`);
  assert.deepEqual(extra, [], `remove from the template:\n${lines(extra)}`);
  assert.ok(graph.length > 10, 'the walk found the modules');
});
