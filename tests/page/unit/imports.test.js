// Every name a page module imports from another is one that module exports: a
// name left behind when a function moves fails the whole page at load, which
// only the browser would otherwise show.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { JS_ROOT } from '../layers/check_imports.mjs';

const modules = (dir) => fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) => (e.isDirectory()
  ? modules(path.join(dir, e.name)) : /\.js$/.test(e.name) ? [path.join(dir, e.name)] : []));

const names = (list) => list.split(',').map((n) => n.trim()).filter(Boolean);

function exportsOf(text) {
  const out = new Set(
    [...text.matchAll(/^export\s+(?:async\s+)?(?:function\*?|const|let|var|class)\s+([\w$]+)/gm)].map((m) => m[1]));
  for (const [, list] of text.matchAll(/^export\s*\{([^}]*)\}/gm)) names(list).forEach((n) => out.add(n.split(/\s+as\s+/).pop()));
  return out;
}

test('each named import is exported by the module it names', () => {
  const missing = [];
  for (const file of modules(JS_ROOT)) {
    const text = fs.readFileSync(file, 'utf8');
    for (const [, list, from] of text.matchAll(/^import\s*\{([^}]*)\}\s*from\s*'(\.{1,2}\/[^']+)'/gm)) {
      const target = path.resolve(path.dirname(file), from);
      const exported = fs.existsSync(target) ? exportsOf(fs.readFileSync(target, 'utf8')) : new Set();
      for (const n of names(list)) {
        const name = n.split(/\s+as\s+/)[0];
        if (!exported.has(name)) missing.push(`${path.relative(JS_ROOT, file)}: ${name} from ${from}`);
      }
    }
  }
  assert.deepEqual(missing, []);
});
