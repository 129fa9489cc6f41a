#!/usr/bin/env node
// The page's layers point one way. Every module under Data/static/js belongs to
// one layer, by where it lives, and may import only from the layers below it:
//
//   frame   app.js, screens.js, main.js   anything
//   screen  <folder>/ (any other folder)  its own folder, ui/, model/, core/, lib.js, vendor
//   ui      ui/                           ui/, model/, core/, lib.js, vendor
//   model   model/                        model/, core/ (plain logic, no components)
//   core    core/                         core/
//   lib     lib.js                        vendor
//
// "vendor" is a bare name the page's import map knows. Run with no argument it
// checks the tree; given a folder it checks that folder as the tree's js/.
// Prints one line per wrong import, as file:line, and exits 1 when any.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const HERE = path.dirname(fileURLToPath(import.meta.url));
export const JS_ROOT = path.resolve(HERE, '../../../Data/static/js');

const VENDOR = new Set(['preact', 'preact/hooks', 'htm', 'chart.js', '@kurkle/color']);
const FRAME = new Set(['app.js', 'screens.js', 'main.js']);
const SHARED = new Set(['core', 'model', 'ui']);

// What each layer may import, besides the screen's own folder.
const ALLOWED = {
  frame: ['frame', 'screen', 'ui', 'model', 'core', 'lib', 'vendor'],
  screen: ['ui', 'model', 'core', 'lib', 'vendor'],
  ui: ['ui', 'model', 'core', 'lib', 'vendor'],
  model: ['model', 'core'],
  core: ['core'],
  lib: ['vendor'],
};

// The layer of a module, by its path relative to js/ (with forward slashes):
// { layer, folder } or { problem } when it belongs to none.
export function layerOf(rel) {
  const parts = rel.split('/');
  if (parts.length === 1) {
    if (FRAME.has(rel)) return { layer: 'frame' };
    if (rel === 'lib.js') return { layer: 'lib' };
    return { problem: `a module at the top is the frame (${[...FRAME].join(', ')}) or lib.js; put ${rel} in a folder` };
  }
  if (parts.length > 2) return { problem: 'modules sit one folder deep, js/<folder>/<module>.js' };
  const folder = parts[0];
  if (SHARED.has(folder)) return { layer: folder, folder };
  return { layer: 'screen', folder };
}

const describe = (target) => (target.layer === 'screen' ? `the screen folder ${target.folder}/`
  : target.layer === 'vendor' ? 'vendor code' : target.layer === 'frame' ? 'the frame' : target.layer === 'nowhere' ? 'a module in no layer' : `${target.layer}${target.folder ? '/' : ''}`);

// Every import of a module's text: static imports (one or several lines),
// re-exports and dynamic imports of a literal name, each with its line.
export function importsOf(text) {
  const found = [];
  const patterns = [
    /^[ \t]*(?:import|export)\b[^'"`;]*?\bfrom\s*['"]([^'"]+)['"]/gm,
    /^[ \t]*import\s*['"]([^'"]+)['"]/gm,
    /\bimport\s*\(\s*['"]([^'"]+)['"]\s*\)/g,
  ];
  for (const pattern of patterns) {
    for (const m of text.matchAll(pattern)) {
      const at = m.index + m[0].search(/\S/);
      found.push({ name: m[1], line: text.slice(0, at).split('\n').length });
    }
  }
  return found.sort((a, b) => a.line - b.line);
}

function modulesUnder(root, rel = '') {
  const out = [];
  for (const entry of fs.readdirSync(path.join(root, rel), { withFileTypes: true })) {
    const child = rel ? `${rel}/${entry.name}` : entry.name;
    if (entry.isDirectory()) out.push(...modulesUnder(root, child));
    else if (/\.m?js$/.test(entry.name)) out.push(child);
  }
  return out.sort();
}

// The wrong imports of the tree at root: [{ file, line, text }], file relative
// to root.
export function checkTree(root = JS_ROOT) {
  const problems = [];
  for (const file of modulesUnder(root)) {
    const from = layerOf(file);
    if (from.problem) {
      problems.push({ file, line: 1, text: from.problem });
      continue;
    }
    const text = fs.readFileSync(path.join(root, file), 'utf8');
    for (const { name, line } of importsOf(text)) {
      let target;
      if (VENDOR.has(name)) {
        target = { layer: 'vendor' };
      } else if (/^\.{1,2}\//.test(name)) {
        const rel = path.posix.normalize(path.posix.join(path.posix.dirname(file), name));
        if (rel.startsWith('../')) {
          problems.push({ file, line, text: `'${name}' is outside the page's modules` });
          continue;
        }
        target = layerOf(rel);
        if (target.problem) target = { layer: 'nowhere' };
      } else {
        problems.push({ file, line, text: `'${name}' is neither a relative path nor a name the import map knows` });
        continue;
      }
      const ownFolder = from.layer === 'screen' && target.layer === 'screen' && target.folder === from.folder;
      if (ownFolder || ALLOWED[from.layer].includes(target.layer)) continue;
      const mine = from.layer === 'screen' ? `the screen folder ${from.folder}/` : describe(from);
      const rule = from.layer === 'screen'
        ? 'a screen imports its own folder, ui/, model/, core/, lib.js and vendor code, never another screen'
        : `${describe(from)} imports only ${ALLOWED[from.layer].map((l) => (l === 'screen' ? 'screens' : l)).join(', ')}`;
      problems.push({ file, line, text: `'${name}' points from ${mine} to ${describe(target)}: ${rule}` });
    }
  }
  return problems;
}

if (process.argv[1] && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href) {
  const root = path.resolve(process.argv[2] || JS_ROOT);
  const problems = checkTree(root);
  for (const p of problems) console.error(`${path.join(root, p.file)}:${p.line}: ${p.text}`);
  if (problems.length) process.exit(1);
  console.log(`The page's imports point one way (${root}).`);
}
