// Periods: making one, the lock and what it refuses, deleting, notes, and a
// refusal of the service shown in plain words.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { launchBrowser, serverFor, pageFor, screenshot, notice, post } from './harness.js';
import { household, period, PERIOD } from './fixtures.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const APRIL = '1 April 2025 \u2192 30 April 2025';

test('a new period is made from two dates with the usual wage filled in', async (t) => {
  const server = await serverFor(t, { doc: household({ periods: {}, current: null }) });
  const page = await pageFor(t, browser);
  await page.getByRole('button', { name: 'New period' }).first().click();
  const dialog = page.getByRole('dialog', { name: 'New period' });
  assert.equal(await dialog.getByLabel('Wage for this period').inputValue(), '2500');
  await dialog.getByLabel('First day').fill('2025-04-01');
  await dialog.getByLabel('Last day').fill('2025-04-30');
  await dialog.getByLabel('Wage for this period').fill('2600');
  await dialog.getByText(`It will be called ${APRIL}.`).waitFor();
  await screenshot(page, 'period-new-dialog');
  await dialog.getByRole('button', { name: 'Create period' }).click();
  await notice(page, 'New period created.');
  // The dialog is gone and focus is back where the person left it.
  await page.waitForFunction(() => document.activeElement && document.activeElement.textContent === 'New period', null, { timeout: 2000 });

  assert.equal(await page.getByLabel('Period', { exact: true }).inputValue(), APRIL);
  await page.getByText('wage \u00a32,600.00').waitFor();
  const doc = server.readDoc();
  assert.equal(doc.current_period, APRIL);
  const slot = doc.periods[APRIL].profiles['0'];
  assert.equal(slot.wage, 2600);
  assert.deepEqual(slot.core_expenses, doc.profiles[0].global_core_expenses);
});

test('a new period whose last day comes before its first is refused before anything is sent', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const before = fs.readFileSync(server.dataFile, 'utf8');
  const page = await pageFor(t, browser);
  const sent = [];
  page.on('request', (r) => { if (r.url().endsWith('/api/period/new')) sent.push(r.url()); });
  await page.getByRole('button', { name: 'New period' }).first().click();
  const dialog = page.getByRole('dialog', { name: 'New period' });
  await dialog.getByLabel('First day').fill('2025-04-30');
  await dialog.getByLabel('Last day').fill('2025-04-01');
  const message = dialog.getByRole('alert');
  await message.getByText('The last day comes before the first day. Choose a last day on or after 30 April 2025.').waitFor();
  assert.equal(await dialog.getByText(/It will be called/).count(), 0, 'no name is offered for it');
  await screenshot(page, 'period-new-refused');
  await dialog.getByRole('button', { name: 'Create period' }).click();
  await page.waitForTimeout(300);
  assert.ok(await dialog.isVisible(), 'the dialog stays open to mend the dates');
  assert.deepEqual(sent, []);
  assert.equal(fs.readFileSync(server.dataFile, 'utf8'), before);

  // mended, it goes through
  await dialog.getByLabel('Last day').fill('2025-04-30');
  await dialog.getByText('It will be called 30 April 2025 \u2192 30 April 2025.').waitFor();
  await dialog.getByRole('button', { name: 'Create period' }).click();
  await notice(page, 'New period created.');
  assert.ok('30 April 2025 \u2192 30 April 2025' in server.readDoc().periods);
});

test('switching periods shows the chosen one and notes are kept with it', async (t) => {
  const older = period('1 February 2025 \u2192 28 February 2025', { period_start: '2025-02-01', period_end: '2025-02-28' });
  const server = await serverFor(t, { doc: household({ periods: { [older.name]: older, [PERIOD]: period() } }) });
  const page = await pageFor(t, browser);
  const select = page.getByLabel('Period', { exact: true });
  assert.deepEqual(await select.locator('option').allTextContents(), [PERIOD, older.name], 'newest first');
  await select.selectOption(older.name);
  await page.getByText('1 Feb 2025 \u2013 28 Feb 2025').waitFor();
  assert.equal(server.readDoc().current_period, older.name);

  await page.getByLabel('Notes on this period').fill('Car insurance due');
  await page.getByRole('button', { name: 'Save notes' }).click();
  await notice(page, 'Notes saved.');
  assert.equal(server.readDoc().periods[older.name].notes, 'Car insurance due');
});

test('keys pressed in the period list while a switch runs move it once', async (t) => {
  const months = [['January', '01', '31'], ['February', '02', '28']].map(([m, n, last]) =>
    period(`1 ${m} 2025 \u2192 ${last} ${m} 2025`, { period_start: `2025-${n}-01`, period_end: `2025-${n}-${last}` }));
  const periods = Object.fromEntries([...months, period()].map((p) => [p.name, p]));
  const server = await serverFor(t, { doc: household({ periods }) });
  const page = await pageFor(t, browser);
  const asked = [];
  // Each switch takes a while, as on a large household.
  await page.route('**/api/period/select', async (route) => {
    asked.push(route.request().postDataJSON().name);
    await new Promise((r) => setTimeout(r, 700));
    await route.continue();
  });
  const select = page.getByLabel('Period', { exact: true });
  await select.focus();
  for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowDown');
  await page.getByText('1 Feb 2025 \u2013 28 Feb 2025').waitFor();
  await page.waitForFunction(() => document.querySelector('main').getAttribute('aria-busy') === 'false');
  await page.waitForTimeout(300);
  assert.deepEqual(asked, [months[1].name], 'one switch, to the next period');
  assert.equal(server.readDoc().current_period, months[1].name);
  assert.equal(await select.inputValue(), months[1].name, 'the list shows the current period');
});

test('the period list is grouped by year and, when long, narrowed by what is typed', async (t) => {
  const NAMES = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September',
    'October', 'November', 'December'];
  const month = (y, m) => period(`1 ${NAMES[m - 1]} ${y} \u2192 28 ${NAMES[m - 1]} ${y}`,
    { period_start: `${y}-${String(m).padStart(2, '0')}-01`, period_end: `${y}-${String(m).padStart(2, '0')}-28` });
  // Twelve periods and one without dates: a short list, without a finder.
  const short = [...[11, 12].map((m) => month(2023, m)), ...NAMES.slice(0, 9).map((_, i) => month(2024, i + 1)),
    period('Holiday fund review', { period_start: '', period_end: '' })];
  const long = [...short, month(2025, 1), month(2025, 2)];
  const docOf = (list) => household({ periods: Object.fromEntries(list.map((p) => [p.name, p])),
    current: '1 February 2025 \u2192 28 February 2025' });

  let server = await serverFor(t, { doc: docOf(short.concat([month(2025, 2)]).slice(1)) });
  let page = await pageFor(t, browser);
  const find = () => page.getByRole('searchbox', { name: 'Find a period' });
  await page.getByLabel('Period', { exact: true }).waitFor();
  assert.equal(await find().count(), 0, 'twelve periods need no finder');
  await page.close();
  await server.stop();

  server = await serverFor(t, { doc: docOf(long) });
  page = await pageFor(t, browser);
  const select = page.getByLabel('Period', { exact: true });
  const groups = () => select.locator('optgroup').evaluateAll((gs) =>
    gs.map((g) => [g.label, [...g.querySelectorAll('option')].map((o) => o.textContent)]));
  const all = await groups();
  assert.deepEqual(all.map(([label, options]) => [label, options.length]),
    [['2025', 2], ['2024', 9], ['2023', 2], ['Without dates', 1]]);
  assert.deepEqual(all[0][1], ['1 February 2025 \u2192 28 February 2025', '1 January 2025 \u2192 28 January 2025'],
    'newest first');

  await find().fill('march');
  await page.getByText('1 of 14 periods').waitFor();
  // The period shown stays, so the list can still show it.
  assert.deepEqual(await groups(), [
    ['2025', ['1 February 2025 \u2192 28 February 2025']],
    ['2024', ['1 March 2024 \u2192 28 March 2024']],
  ]);
  await find().fill('2023 DEC');
  await page.getByText('1 of 14 periods').waitFor();
  await screenshot(page, 'period-picker-found');
  await select.selectOption('1 December 2023 \u2192 28 December 2023');
  await page.waitForFunction(() => document.querySelector('main').getAttribute('aria-busy') === 'false');
  assert.equal(await select.inputValue(), '1 December 2023 \u2192 28 December 2023');
  assert.equal(server.readDoc().current_period, '1 December 2023 \u2192 28 December 2023');
  await find().fill('nothing of the kind');
  await page.getByText('No period found').waitFor();
  assert.deepEqual(await groups(), [['2023', ['1 December 2023 \u2192 28 December 2023']]]);
});

test('a locked period disables what it refuses, with the reason', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser);
  await page.getByRole('button', { name: 'Lock period' }).click();
  await page.getByRole('button', { name: 'Unlock period' }).waitFor();
  assert.equal(server.readDoc().periods[PERIOD].locked, true);
  await page.getByText('Locked', { exact: true }).waitFor();
  // The button was disabled while the lock was made; the keyboard stays on it.
  await page.waitForFunction(() => document.activeElement && document.activeElement.textContent === 'Unlock period', null, { timeout: 2000 });

  await page.getByRole('link', { name: 'Personal' }).click();
  const addExpense = page.getByRole('button', { name: 'Add expense' });
  assert.equal(await addExpense.isDisabled(), true);
  assert.match(await addExpense.getAttribute('aria-describedby'), /expense-lock/);
  await page.getByText('This period is locked, so no expenses can be added').waitFor();
  assert.equal(await page.getByRole('button', { name: 'Add income' }).isDisabled(), false, 'incomes are not refused');
  await screenshot(page, 'locked-personal');

  await page.getByRole('link', { name: 'Joint account' }).click();
  assert.equal(await page.getByRole('button', { name: 'Add joint transaction' }).isDisabled(), true);
  assert.equal(await page.getByRole('button', { name: 'Move money' }).isDisabled(), true);
  await page.getByText('This period is locked, so no money can be moved').waitFor();
  await page.getByLabel('You pay in').fill('10');
  await page.getByLabel('Into Bills').fill('10');
  assert.equal(await page.getByRole('button', { name: 'Top up' }).isDisabled(), false, 'top-ups are not refused');
  await screenshot(page, 'locked-joint');

  await page.getByRole('button', { name: 'Unlock period' }).click();
  await notice(page, 'Period unlocked.');
  assert.equal(server.readDoc().periods[PERIOD].locked, false);
  assert.equal(await page.getByRole('button', { name: 'Add joint transaction' }).isDisabled(), false);
});

test('deleting a period says what goes and asks first', async (t) => {
  const other = period('1 February 2025 \u2192 28 February 2025', { period_start: '2025-02-01', period_end: '2025-02-28' });
  const server = await serverFor(t, { doc: household({ periods: { [PERIOD]: period(), [other.name]: other } }) });
  const page = await pageFor(t, browser);
  await page.getByRole('button', { name: 'Delete period' }).click();
  const dialog = page.getByRole('dialog', { name: `Delete \u201c${PERIOD}\u201d?` });
  await dialog.getByText('1 expense and 0 incomes').waitFor();
  await dialog.getByText('1 joint transaction and 0 transfers').waitFor();
  // Undo in the top bar takes a delete back: the question must not say otherwise.
  assert.doesNotMatch(await dialog.textContent(), /cannot be undone/);
  await screenshot(page, 'period-delete-dialog');
  await dialog.getByRole('button', { name: 'Cancel' }).click();
  assert.ok(server.readDoc().periods[PERIOD], 'cancel keeps the period');

  await page.getByRole('button', { name: 'Delete period' }).click();
  await page.getByRole('dialog').getByRole('button', { name: 'Delete period' }).click();
  await notice(page, `Period \u201c${PERIOD}\u201d deleted.`);
  const doc = server.readDoc();
  assert.deepEqual(Object.keys(doc.periods), [other.name]);
  assert.equal(doc.current_period, other.name);
  assert.equal(await page.getByLabel('Period', { exact: true }).inputValue(), other.name);

  await page.getByRole('button', { name: 'Undo: deleting a period' }).click();
  await notice(page, 'Undone: deleting a period');
  assert.deepEqual(Object.keys(server.readDoc().periods).sort(), [other.name, PERIOD].sort());
  assert.equal(await page.getByLabel('Period', { exact: true }).inputValue(), PERIOD);
});

test('a refusal of the service is shown in plain words and changes nothing', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser);
  await page.getByRole('button', { name: 'Lock period' }).waitFor();
  // Another window deletes the period while this one still shows it.
  assert.equal((await post('/api/period/delete', { name: PERIOD })).status, 200);
  const before = fs.readFileSync(server.dataFile);
  await page.getByRole('button', { name: 'Lock period' }).click();
  const shown = await notice(page, 'That period no longer exists.');
  assert.match(await shown.textContent(), /\u201cNot found\u201d/);
  assert.equal(await page.getByRole('alert').getByText('That period no longer exists.').count(), 1);
  await screenshot(page, 'refusal-shown');
  assert.deepEqual(fs.readFileSync(server.dataFile), before);
  // The screen has caught up with the household as it is now.
  await page.getByRole('heading', { name: 'Start your first budget period' }).waitFor();
});
