// The Chromium half of page_bench.py: Velmora's page on the household given,
// in a Chromium that records no network (as a user's browser), against the
// floor page (bench/floor.html) of the same service in the same browser.
// Prints one JSON object of millisecond lists.
//
// usage: node bench/page_bench_chromium.mjs DATA_FILE FLOOR_HTML [RUNS]
import fs from 'node:fs';
import path from 'node:path';
import { startServer, ORIGIN } from '../tests/page/browser/harness.js';
import { launchPlainChromium } from '../tests/page/browser/plain_chromium.js';

const [dataFile, floorFile, runsText] = process.argv.slice(2);
if (!dataFile || !floorFile) {
  console.error('usage: node bench/page_bench_chromium.mjs DATA_FILE FLOOR_HTML [RUNS]');
  process.exit(2);
}
const runs = Number(runsText || 5);

// Helpers defined in the page before each driven step.
const IN_PAGE = `
  const until = async (what, ok, seconds = 30) => {
    const end = Date.now() + seconds * 1000;
    while (!ok()) {
      if (Date.now() > end) throw new Error('waited in vain for ' + what);
      await new Promise((r) => setTimeout(r, 5));
    }
  };
  const durations = (name) => performance.getEntriesByName(name).map((e) => e.duration);
  const buttons = () => [...document.querySelectorAll('button')];
  const button = (name) => buttons().find((b) => b.textContent.trim() === name);
  const undoButton = () => buttons().find((b) => /^Undo\\b/.test(b.getAttribute('aria-label') || ''));
  const control = (name) => [...document.querySelectorAll('label')].find((l) => l.textContent.trim() === name).control;
  const type = (name, value) => {
    const input = control(name);
    input.value = value;
    input.dispatchEvent(new Event('input', { bubbles: true }));
  };
  const drawn = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
  const rows = () => [...document.querySelectorAll('tbody tr')].map((r) => r.textContent);
  // Adds one expense through the form; gives the page's own figure for it.
  const addExpense = async (label) => {
    await until('the expense form', () => button('Add expense') && !button('Add expense').disabled);
    type('Amount', '12.5');
    type('What for', label);
    await drawn();  // the form's state takes the typed values when drawn
    const before = durations('velmora:operation-shown').length;
    button('Add expense').click();
    await until('the refreshed screen', () => durations('velmora:operation-shown').length > before);
    if (!rows().some((r) => r.includes(label))) throw new Error('the new expense is not listed');
    return durations('velmora:operation-shown')[before];
  };
`;

const server = await startServer({ rawData: fs.readFileSync(dataFile, 'utf8') });
fs.copyFileSync(floorFile, path.join(server.folder, 'Data', 'static', 'floor.html'));
const chromium = await launchPlainChromium();
const drive = (body) => chromium.evaluate(`(async () => { ${IN_PAGE} ${body} })()`);

// Asked again until it gives a value: a script sent while the page is being
// replaced ends with the old page.
async function poll(expression, what) {
  const end = Date.now() + 30000;
  for (;;) {
    const value = await chromium.evaluate(expression).catch(() => null);
    if (value !== null && value !== undefined) return value;
    if (Date.now() > end) throw new Error(`waited in vain for ${what}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

async function firstScreen(address) {
  await chromium.goto('about:blank');
  await chromium.goto(address);
  return poll(`location.href === ${JSON.stringify(address)} ? performance.getEntriesByName('velmora:first-screen')
    .map((e) => e.duration)[0] : null`, `the first screen of ${address}`);
}

const FLOOR = `${ORIGIN}/static/floor.html`;
const PAGE = `${ORIGIN}/#personal`;

// The floor's operation: a click, one answer fetched, one line painted.
async function floorClicks() {
  await firstScreen(FLOOR);
  return drive(`
    const out = [];
    for (let i = 0; i < ${runs}; i++) {
      const before = durations('velmora:operation-shown').length;
      document.getElementById('ask').click();
      await until('the floor line', () => durations('velmora:operation-shown').length > before);
      out.push(durations('velmora:operation-shown')[before]);
    }
    return out;`);
}

const result = {};
try {
  result.first_screen = { ours: [], floor: [] };
  for (let i = 0; i < runs; i++) {
    result.first_screen.ours.push(await firstScreen(PAGE));
    result.first_screen.floor.push(await firstScreen(FLOOR));
  }

  await firstScreen(PAGE);
  const added = await drive(`
    const out = [];
    for (let i = 0; i < ${runs}; i++) out.push(await addExpense('Bench ' + i));
    return out;`);
  result.add_expense = { ours: added, floor: await floorClicks() };

  // Undo, measured from the click to the screen drawn without the expense,
  // whatever the undo button does to get there.
  await firstScreen(PAGE);
  const undone = await drive(`
    const out = [];
    for (let i = 0; i < ${runs}; i++) {
      const label = 'Undo bench ' + i;
      await addExpense(label);
      await until('the undo button', () => undoButton() && !undoButton().disabled);
      const start = performance.now();
      undoButton().click();
      await until('the expense to go', () => !rows().some((r) => r.includes(label)), 60);
      await drawn();
      out.push(performance.now() - start);
    }
    return out;`);
  result.undo = { ours: undone, floor: await floorClicks() };

  // Between the last two periods, ending on the last.
  await firstScreen(PAGE);
  const switched = await drive(`
    const out = [];
    const select = () => document.querySelector('.period-select select');
    await until('the period list', () => select() && !select().disabled);
    const names = [...select().options].map((o) => o.value).filter(Boolean);
    const last = select().value;
    const other = names[names.indexOf(last) - 1] ?? names.find((n) => n !== last);
    for (let i = 0; i < ${runs} * 2; i++) {
      await until('the period list', () => !select().disabled);
      const before = durations('velmora:operation-shown').length;
      select().value = i % 2 === 0 ? other : last;
      select().dispatchEvent(new Event('change', { bubbles: true }));
      await until('the other period', () => durations('velmora:operation-shown').length > before);
      out.push(durations('velmora:operation-shown')[before]);
    }
    return out;`);
  result.period_switch = { ours: switched, floor: await floorClicks() };
} finally {
  await chromium.close();
  await server.stop();
}
console.log(JSON.stringify(result));
