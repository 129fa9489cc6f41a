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

test('heavy household: time to a usable first screen and to the screen after an operation', async (t) => {
  const raw = heavyDocument();
  await serverFor(t, { rawData: raw });
  const page = await browser.context.newPage();
  t.after(() => page.close());
  const report = (line) => { t.diagnostic(line); console.log(`speed: ${line}`); };
  report(`document: ${(raw.length / 1e6).toFixed(1)} MB, ${Object.keys(JSON.parse(raw).periods).length} periods`);

  const firsts = [];
  for (let i = 0; i < 3; i++) {
    const start = Date.now();
    await page.goto(`${ORIGIN}/#personal`);
    await page.getByRole('button', { name: 'Add expense' }).waitFor();
    await page.waitForFunction(() => !document.querySelector('.period-select select').disabled);
    firsts.push(Date.now() - start);
  }
  const data = await page.evaluate(() => {
    const e = performance.getEntriesByType('resource').find((r) => r.name.endsWith('/api/data'));
    return e ? { ms: Math.round(e.duration), bytes: e.encodedBodySize } : null;
  });
  report(`first screen usable (load to enabled controls), 3 loads: ${firsts.join(', ')} ms; median ${median(firsts)} ms`);
  if (data) report(`of which GET /api/data: ${data.ms} ms for ${(data.bytes / 1e6).toFixed(1)} MB`);
  assert.equal(await page.locator('tbody tr').count(), 100, 'the current period alone is rendered');

  // An operation: the click, the service's change and save, the reload of the
  // document, and the screen showing the result.
  const notes = [];
  for (let i = 0; i < 3; i++) {
    await page.getByRole('link', { name: 'Overview' }).click();
    await page.getByLabel('Notes on this period').fill(`Note ${i}`);
    const start = Date.now();
    await page.getByRole('button', { name: 'Save notes' }).click();
    await page.getByRole('button', { name: 'Save notes' }).and(page.locator(':disabled')).waitFor();
    await page.waitForFunction(() => !document.querySelector('main').getAttribute('aria-busy') ||
      document.querySelector('main').getAttribute('aria-busy') === 'false');
    notes.push(Date.now() - start);
  }
  report(`notes saved and screen refreshed, 3 times: ${notes.join(', ')} ms; median ${median(notes)} ms`);

  const adds = [];
  await page.getByRole('link', { name: 'Personal' }).click();
  for (let i = 0; i < 3; i++) {
    await page.getByLabel('Amount', { exact: true }).fill(String(10 + i));
    await page.getByLabel('What for').fill(`Speed ${i}`);
    const start = Date.now();
    await page.getByRole('button', { name: 'Add expense' }).click();
    await page.getByRole('row', { name: new RegExp(`Speed ${i}`) }).waitFor();
    adds.push(Date.now() - start);
  }
  report(`expense added and screen refreshed, 3 times: ${adds.join(', ')} ms; median ${median(adds)} ms`);
  await notice(page, 'Expense added.');
});
