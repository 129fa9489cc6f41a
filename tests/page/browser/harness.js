// Runs the page as a user meets it: a velmora-server of this build copied into
// a temporary folder and started there, and Debian's Chromium driven headless.
// A test reaches only the copy it started: the port must be free before the
// start, and the copy must serve a file that only its own folder holds.
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const HERE = path.dirname(fileURLToPath(import.meta.url));
export const REPO = path.resolve(HERE, '../../..');
export const BUILD = process.env.VELMORA_BUILD_DIR || path.join(REPO, 'build');
export const ORIGIN = 'http://127.0.0.1:5050';
export const CHROMIUM = process.env.VELMORA_CHROMIUM || '/usr/bin/chromium';
// Headless, and quiet: nothing of its own on the network while it is timed.
export const CHROMIUM_FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

export function portTaken() {
  return new Promise((resolve) => {
    const s = net.connect({ host: '127.0.0.1', port: 5050 });
    s.once('connect', () => { s.destroy(); resolve(true); });
    s.once('error', () => resolve(false));
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A running copy of velmora-server with its own folder; doc, when given, is
// written as its data file before the start.
// dataFrom: the Data folder to serve (the build's, with the page bundled, by default).
export async function startServer({ doc, rawData, dataFrom = path.join(BUILD, 'Data') } = {}) {
  if (await portTaken()) {
    throw new Error('Something already listens on 127.0.0.1:5050. These tests start their own Velmora and never use ' +
      'another: run them in a private network namespace (scripts/test does).');
  }
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-page-'));
  const binary = path.join(folder, 'velmora-server');
  fs.copyFileSync(path.join(BUILD, 'velmora-server'), binary);
  fs.chmodSync(binary, 0o755);
  fs.cpSync(dataFrom, path.join(folder, 'Data'), { recursive: true });
  const marker = `marker-${randomBytes(8).toString('hex')}.txt`;
  fs.writeFileSync(path.join(folder, 'Data', 'static', marker), marker);
  const dataFile = path.join(folder, 'velmora_data.json');
  if (doc !== undefined) fs.writeFileSync(dataFile, JSON.stringify(doc, null, 2));
  if (rawData !== undefined) fs.writeFileSync(dataFile, rawData);

  const child = spawn(binary, [], { cwd: folder, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (d) => { output += d; });
  child.stderr.on('data', (d) => { output += d; });
  let exited = false;
  child.once('exit', () => { exited = true; });

  const deadline = Date.now() + 15000;
  for (;;) {
    if (exited) throw new Error(`velmora-server ended at start:\n${output}`);
    try {
      const r = await fetch(`${ORIGIN}/static/${marker}`);
      if (r.ok && (await r.text()) === marker) break;
      throw new Error(`127.0.0.1:5050 is not the copy this test started (status ${r.status})`);
    } catch (e) {
      if (e.message.includes('not the copy')) { child.kill('SIGKILL'); throw e; }
      if (Date.now() > deadline) { child.kill('SIGKILL'); throw new Error(`velmora-server did not answer:\n${output}`); }
      await sleep(50);
    }
  }

  return {
    folder,
    dataFile,
    output: () => output,
    // The household file as the copy wrote it (null when it wrote none).
    readDoc() {
      return fs.existsSync(dataFile) ? JSON.parse(fs.readFileSync(dataFile, 'utf8')) : null;
    },
    async stop() {
      if (!exited) {
        const gone = new Promise((r) => child.once('exit', r));
        child.kill('SIGTERM');
        await Promise.race([gone, sleep(5000)]);
        if (!exited) { child.kill('SIGKILL'); await gone; }
      }
      fs.rmSync(folder, { recursive: true, force: true });
    },
  };
}

// Debian's Chromium, headless, with a fresh profile folder of its own, in the
// locale given (en-GB unless said).
export async function launchBrowser({ locale = 'en-GB' } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport: { width: 1280, height: 800 },
    locale,
    // The page follows the system's theme; tests meet the dark one unless
    // they ask for light (page.emulateMedia).
    colorScheme: 'dark',
  });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Where screenshots go: VELMORA_SCREENSHOTS when set (scripts/test puts them
// in build/), else a temporary folder named once per run.
let shotDir = null;
export function screenshotDir() {
  if (!shotDir) {
    shotDir = process.env.VELMORA_SCREENSHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-shots-'));
    fs.mkdirSync(shotDir, { recursive: true });
  }
  return shotDir;
}

// The whole page from the top (where the sticky header stands), or with an open
// dialog just the window, as a person sees it.
export async function screenshot(page, name) {
  const file = path.join(screenshotDir(), `${name}.png`);
  const dialog = await page.locator('dialog[open]').count();
  if (!dialog) await page.evaluate(() => window.scrollTo(0, 0));
  await page.screenshot({ path: file, fullPage: !dialog });
  return file;
}

// Opens the page of the running copy and waits until it shows the household.
export async function openPage(browser, { hash = '' } = {}) {
  const page = await browser.context.newPage();
  page.setDefaultTimeout(10000);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(`${ORIGIN}/${hash}`);
  await page.waitForSelector('main:not(.loading), main.loading [role="alert"]');
  const failed = page.locator('main.loading [role="alert"]');
  if (await failed.count()) throw new Error(`the page did not load: ${await failed.textContent()} ${errors.join('; ')}`);
  page.pageErrors = errors;
  return page;
}

// A server for one test, stopped when the test ends.
export async function serverFor(t, options) {
  const server = await startServer(options);
  t.after(() => server.stop());
  return server;
}

// A page for one test, closed when the test ends.
export async function pageFor(t, browser, options) {
  const page = await openPage(browser, options);
  t.after(() => page.close());
  return page;
}

// Waits for a confirmation or failure message of the page.
export async function notice(page, text) {
  const n = page.locator('.notice', { hasText: text });
  await n.first().waitFor();
  return n.first();
}

// Sends a request to the running copy directly, as another window would.
export async function post(path, body) {
  const r = await fetch(`${ORIGIN}${path}`, {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body),
  });
  return { status: r.status, body: await r.json() };
}
