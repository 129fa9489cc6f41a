#!/usr/bin/env node
// Lays the page's modules out as one file in an installation's Data folder:
// the browser then fetches and compiles one script instead of some eighty
// modules before the first screen. The source Data folder is left as it is and
// still runs on its own (a plain checkout needs no bundler); without the
// pinned bundler installed, the installation keeps the plain modules too.
//
// usage: node scripts/bundle-page.mjs SOURCE_DATA INSTALLED_DATA
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const BUNDLE = '/static/js/page.bundle.js';
const MAIN = '<script type="module" src="/static/js/main.js"></script>';
const FIRST_LOAD = /<script type="module" async src="\/static\/js\/core\/first_load\.js"><\/script>\n?/;
const MODULE_PRELOAD = /^[ \t]*<link rel="modulepreload"[^>]*>\n?/gm;

// The page's index.html loading the bundle: the module preloads and the early
// start of first_load.js go (both are inside the bundle, which asks for the
// first answers as soon as it runs; the answers' own preloads stay), and the
// main module becomes the bundle. Throws when the page is not laid out as
// expected, rather than install a page without its script.
export function bundledIndex(html) {
  if (!html.includes(MAIN)) throw new Error(`index.html no longer loads its modules with ${MAIN}`);
  return html.replace(MODULE_PRELOAD, '').replace(FIRST_LOAD, '').replace(MAIN, `<script type="module" src="${BUNDLE}"></script>`);
}

async function main([source, installed]) {
  if (!source || !installed) {
    console.error('usage: node scripts/bundle-page.mjs SOURCE_DATA INSTALLED_DATA');
    process.exit(2);
  }
  let esbuild;
  try {
    esbuild = await import('esbuild');
  } catch {
    console.log('bundle-page: no bundler installed (npm ci); the page is installed as plain modules');
    return;
  }
  const vendor = path.join(source, 'static', 'vendor');
  await esbuild.build({
    entryPoints: [path.join(source, 'static', 'js', 'main.js')],
    bundle: true,
    format: 'esm',
    minify: true,
    target: 'es2020',
    outfile: path.join(installed, BUNDLE),
    // The import map's names, as the page resolves them.
    alias: {
      preact: path.join(vendor, 'preact', 'preact.mjs'),
      'preact/hooks': path.join(vendor, 'preact', 'hooks.mjs'),
      htm: path.join(vendor, 'htm', 'htm.mjs'),
    },
    // Chart.js is asked for when a chart is first shown, through the import map.
    external: ['chart.js', '@kurkle/color'],
    logLevel: 'warning',
  });
  const index = path.join(installed, 'templates', 'index.html');
  fs.writeFileSync(index, bundledIndex(fs.readFileSync(path.join(source, 'templates', 'index.html'), 'utf8')));
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  await main(process.argv.slice(2));
}
