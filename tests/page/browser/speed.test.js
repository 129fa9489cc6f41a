// How fast the page is on the benchmark's heavy household (260 periods of 100
// expenses): the figures are reported, not asserted: the first screen, the
// screen after adding an expense, an undo and a period switch. Under
// Playwright the browser records the network; the last test measures without
// that, as a user's browser runs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, serverFor, ORIGIN, REPO, notice } from './harness.js';
import { launchPlainChromium } from './plain_chromium.js';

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

let heavy = null;
const heavyOnce = () => (heavy ??= heavyDocument());

test('heavy household: time to a usable first screen and to the screen after an operation', async (t) => {
  const raw = heavyOnce();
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
    const e = performance.getEntriesByType('resource').find((r) => r.name.endsWith('/api/view'));
    return e ? { ms: Math.round(e.duration), bytes: e.encodedBodySize } : null;
  });
  report(`first screen painted (from navigation start), 3 loads: ${painted.join(', ')} ms; median ${median(painted)} ms`);
  report(`first screen usable as the test sees it (load to enabled controls): ${walls.join(', ')} ms`);
  if (data) report(`of which GET /api/view: ${data.ms} ms for ${(data.bytes / 1e3).toFixed(1)} kB`);
  assert.equal(await page.getByRole('table', { name: 'Expenses of this period' }).locator('tbody tr').count(), 100,
    'the current period alone is rendered');

  async function timed(label, runs, once) {
    await page.evaluate(() => performance.clearMeasures());
    for (let i = 0; i < runs; i++) await once(i);
    await page.waitForFunction((n) => performance.getEntriesByName('velmora:operation-shown').length >= n, runs);
    const op = await measures(page, 'velmora:operation');
    const reload = await measures(page, 'velmora:reload');
    const shown = await measures(page, 'velmora:operation-shown');
    report(`${label}: screen refreshed ${shown.join(', ')} ms after the click (median ${median(shown)}); ` +
      `of which the operation ${op.join(', ')} ms and reloading the view ${reload.join(', ')} ms`);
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

  // Another period made current, from the switcher.
  const select = page.getByLabel('Period', { exact: true });
  const current = await select.inputValue();
  const others = (await select.locator('option').evaluateAll((os) => os.map((o) => o.value))).filter((v) => v && v !== current);
  await page.getByRole('link', { name: 'Personal' }).click();
  await timed('period switch', 3, async (i) => {
    await select.selectOption(others[i]);
    await page.waitForFunction((n) => performance.getEntriesByName('velmora:operation-shown').length > n, i);
    await page.waitForFunction(() => !document.querySelector('.period-select select').disabled);
  });
});

// The same household in a Chromium that records no network, as a user's does:
// the page is driven from inside (labels found, values typed, buttons
// clicked) and its own timeline read.
test('heavy household, network unrecorded: first screen and the screen after adding an expense', async (t) => {
  const raw = heavyOnce();
  const server = await serverFor(t, { rawData: raw });
  const chromium = await launchPlainChromium();
  t.after(() => chromium.close());
  const report = (line) => { t.diagnostic(line); console.log(`speed, unrecorded: ${line}`); };

  // Asked again until it gives a value: a script sent while the page is being
  // replaced ends with the old page.
  const poll = async (expression, what) => {
    const end = Date.now() + 15000;
    for (;;) {
      const value = await chromium.evaluate(expression).catch(() => null);
      if (value !== null && value !== undefined) return value;
      if (Date.now() > end) throw new Error(`waited in vain for ${what}`);
      await new Promise((r) => setTimeout(r, 20));
    }
  };
  const painted = [];
  for (let i = 0; i < 3; i++) {
    await chromium.goto('about:blank');
    await chromium.goto(`${ORIGIN}/#personal`);
    painted.push(await poll(`location.origin === ${JSON.stringify(ORIGIN)} ? performance.getEntriesByName('velmora:first-screen')
      .map((e) => Math.round(e.duration))[0] : null`, 'the first screen'));
  }
  report(`first screen painted (from navigation start), 3 loads: ${painted.join(', ')} ms; median ${median(painted)} ms`);

  const runs = 5;
  const timeline = await chromium.evaluate(`(async (runs) => {
    const until = async (what, ok) => {
      const end = Date.now() + 15000;
      while (!ok()) {
        if (Date.now() > end) throw new Error('waited in vain for ' + what);
        await new Promise((r) => setTimeout(r, 5));
      }
    };
    const control = (name) => [...document.querySelectorAll('label')].find((l) => l.textContent.trim() === name).control;
    const button = (name) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === name);
    const type = (name, value) => {
      const input = control(name);
      input.value = value;
      input.dispatchEvent(new Event('input', { bubbles: true }));
    };
    const durations = (name) => performance.getEntriesByName(name).map((e) => Math.round(e.duration));
    await until('the expense form', () => button('Add expense') && !button('Add expense').disabled);
    performance.clearMeasures();
    for (let i = 0; i < runs; i++) {
      type('Amount', String(20 + i));
      type('What for', 'Unrecorded ' + i);
      await until('the form to be free', () => !button('Add expense').disabled);
      // The form's state takes the typed values when it is drawn next.
      await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      button('Add expense').click();
      await until('the refreshed screen', () => durations('velmora:operation-shown').length > i);
      const rows = [...document.querySelectorAll('tbody tr')].map((r) => r.textContent);
      if (!rows.some((r) => r.includes('Unrecorded ' + i))) throw new Error('the new expense is not listed');
    }
    const added = { shown: durations('velmora:operation-shown'), op: durations('velmora:operation'),
      reload: durations('velmora:reload') };
    // The service's undo: it puts back the file it kept.
    performance.clearMeasures();
    const undo = () => [...document.querySelectorAll('button')].find((b) => /^Undo: /.test(b.getAttribute('aria-label')));
    await until('the undo button', () => undo() && !undo().disabled);
    undo().click();
    await until('the screen after the undo', () => durations('velmora:operation-shown').length > 0);
    return { added, undone: { shown: durations('velmora:operation-shown'), op: durations('velmora:operation'),
      reload: durations('velmora:reload') } };
  })(${runs})`);
  const { added, undone } = timeline;
  report(`expense added: screen refreshed ${added.shown.join(', ')} ms after the click (median ${median(added.shown)}); ` +
    `of which the operation ${added.op.join(', ')} ms and reloading the view ${added.reload.join(', ')} ms`);
  report(`the last expense undone: screen refreshed ${undone.shown} ms after the click; ` +
    `of which the operation (the service's undo) ${undone.op} ms and reloading the view ${undone.reload} ms`);
  const stored = server.readDoc();
  const slot = stored.periods[stored.current_period].profiles[String(stored.active_profile)];
  for (let i = 0; i < runs - 1; i++) {
    const e = slot.additional_expenses.find((x) => x.reason === `Unrecorded ${i}`);
    assert.equal(e && e.amount, 20 + i, `expense ${i} is in the file with its amount`);
  }
  assert.equal(slot.additional_expenses.some((x) => x.reason === `Unrecorded ${runs - 1}`), false, 'the undone one is not');
});
