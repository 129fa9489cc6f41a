// How fast the page is on the benchmark's heavy household (260 periods of 100
// expenses): the figures are reported, not asserted.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, serverFor, ORIGIN, REPO, notice } from './harness.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

function heavyDocument() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-heavy-'));
  try {
    const file = path.join(dir, 'heavy.json');
    execFileSync('python3', [path.join(REPO, 'bench', 'make_heavy_doc.py'), file]);
    return fs.readFileSync(file, 'utf8');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The page's own timeline: the first screen painted, and each operation from
// the click to the refreshed screen painted, split at the service's answer.
const measures = (page, name) => page.evaluate((n) => performance.getEntriesByName(n).map((e) => Math.round(e.duration)), name);

test('heavy household: time to a usable first screen and to the screen after an operation', async (t) => {
  const raw = heavyDocument();
  await serverFor(t, { rawData: raw });
  const page = await browser.context.newPage();
  t.after(() => page.close());
  const report = (line) => { t.diagnostic(line); console.log(`speed: ${line}`); };
  report(`document: ${(raw.length / 1e6).toFixed(1)} MB, ${Object.keys(JSON.parse(raw).periods).length} periods`);

  const walls = [];
  const painted = [];
  for (let i = 0; i < 3; i++) {
    await page.goto('about:blank');
    const start = Date.now();
    await page.goto(`${ORIGIN}/#personal`);
    await page.getByRole('button', { name: 'Add expense' }).waitFor();
    await page.waitForFunction(() => !document.querySelector('.period-select select').disabled);
    walls.push(Date.now() - start);
    await page.waitForFunction(() => performance.getEntriesByName('velmora:first-screen').length > 0);
    painted.push(...await measures(page, 'velmora:first-screen'));
  }
  const data = await page.evaluate(() => {
    const e = performance.getEntriesByType('resource').find((r) => r.name.endsWith('/api/data'));
    return e ? { ms: Math.round(e.duration), bytes: e.encodedBodySize } : null;
  });
  report(`first screen painted (from navigation start), 3 loads: ${painted.join(', ')} ms; median ${median(painted)} ms`);
  report(`first screen usable as the test sees it (load to enabled controls): ${walls.join(', ')} ms`);
  if (data) report(`of which GET /api/data: ${data.ms} ms for ${(data.bytes / 1e6).toFixed(1)} MB`);
  assert.equal(await page.locator('tbody tr').count(), 100, 'the current period alone is rendered');

  async function timed(label, runs, once) {
    await page.evaluate(() => performance.clearMeasures());
    for (let i = 0; i < runs; i++) await once(i);
    await page.waitForFunction((n) => performance.getEntriesByName('velmora:operation-shown').length >= n, runs);
    const op = await measures(page, 'velmora:operation');
    const reload = await measures(page, 'velmora:reload');
    const shown = await measures(page, 'velmora:operation-shown');
    report(`${label}: screen refreshed ${shown.join(', ')} ms after the click (median ${median(shown)}); ` +
      `of which the operation ${op.join(', ')} ms and reloading the document ${reload.join(', ')} ms`);
  }

  await timed('expense added', 3, async (i) => {
    await page.getByLabel('Amount', { exact: true }).fill(String(10 + i));
    await page.getByLabel('What for').fill(`Speed ${i}`);
    await page.getByRole('button', { name: 'Add expense' }).click();
    await page.getByRole('row', { name: new RegExp(`Speed ${i}`) }).waitFor();
  });
  await notice(page, 'Expense added.');

  await page.getByRole('link', { name: 'Overview' }).click();
  await timed('notes saved', 3, async (i) => {
    await page.getByLabel('Notes on this period').fill(`Note ${i}`);
    await page.getByRole('button', { name: 'Save notes' }).click();
    await page.getByText('Not saved yet').waitFor({ state: 'hidden' });
  });

  // The charts across every period: drawn on opening Trends, and redrawn after
  // an operation (undo of the notes, done from the top bar).
  const opened = [];
  for (let i = 0; i < 3; i++) {
    await page.getByRole('link', { name: 'Overview' }).click();
    await page.getByRole('region', { name: 'Money across periods' }).waitFor({ state: 'detached' });
    const start = await page.evaluate(() => performance.now());
    await page.getByRole('link', { name: 'Trends' }).click();
    await page.getByRole('region', { name: 'Money across periods' }).locator('canvas').waitFor();
    opened.push(await page.evaluate((t0) => new Promise((resolve) =>
      requestAnimationFrame(() => setTimeout(() => resolve(Math.round(performance.now() - t0)), 0))), start));
  }
  report(`Trends with four charts across the periods, opened and drawn: ${opened.join(', ')} ms (median ${median(opened)})`);
  await timed('undo with the charts of every period on screen', 3, async () => {
    await page.getByRole('button', { name: /^Undo: / }).click();
    await page.getByRole('button', { name: /^Undo: |^Nothing to undo$/ }).and(page.locator(':enabled')).waitFor();
  });
});
