// Settings: the user's name and category lists, the CSV export, backup and
// restore, and the update check and install.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, serverFor, pageFor, screenshot, notice, post, ORIGIN } from './harness.js';
import { household, period, slot, PERIOD } from './fixtures.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const fileBytes = (server) => fs.readFileSync(server.dataFile);

// Parses CSV text as RFC 4180 reads it: CRLF between records, quoted fields may
// hold commas, quotes (doubled) and line breaks.
function parseCsv(text) {
  const rows = [];
  let row = [];
  let field = '';
  let i = 0;
  let quoted = false;
  while (i < text.length) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') { field += '"'; i += 2; continue; }
      if (c === '"') { quoted = false; i++; continue; }
      field += c; i++; continue;
    }
    if (c === '"' && field === '') { quoted = true; i++; continue; }
    if (c === ',') { row.push(field); field = ''; i++; continue; }
    if (c === '\r' && text[i + 1] === '\n') { row.push(field); rows.push(row); row = []; field = ''; i += 2; continue; }
    assert.ok(c !== '\r' && c !== '\n' && c !== '"', `a bare ${JSON.stringify(c)} outside quotes at ${i}`);
    field += c; i++;
  }
  assert.equal(field + row.join(''), '', 'the last record ends with CRLF');
  return rows;
}

// Saves what a click downloads under the name the page gave it, in a folder of the test's own.
async function download(t, page, click) {
  const [file] = await Promise.all([page.waitForEvent('download'), click()]);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-download-'));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const saved = path.join(folder, file.suggestedFilename());
  await file.saveAs(saved);
  return { name: file.suggestedFilename(), path: saved };
}

test('the name and the category lists are changed and saved', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#settings' });

  await page.getByLabel('New joint category').fill('Pets');
  await page.getByRole('button', { name: 'Add' }).first().click();
  await notice(page, '\u201cPets\u201d added to joint categories.');

  await page.getByRole('button', { name: 'Rename savings pot Holiday' }).click();
  await page.getByLabel('New name for Holiday').fill('Travel');
  await page.keyboard.press('Enter');
  await notice(page, '\u201cHoliday\u201d is now \u201cTravel\u201d.');
  await page.waitForFunction(() => document.activeElement.getAttribute('aria-label') === 'Rename savings pot Travel');

  await page.getByRole('button', { name: 'Delete personal category Transport' }).click();
  const dialog = page.getByRole('dialog', { name: 'Remove \u201cTransport\u201d?' });
  // Personal categories are offered on expenses; periods hold none of them.
  await dialog.getByText('\u201cTransport\u201d goes from the personal categories, so it is no longer offered when you add an expense.').waitFor();
  await dialog.getByText('Expenses already booked to it keep it.').waitFor();
  await screenshot(page, 'settings-remove-category');
  await dialog.getByRole('button', { name: 'Remove' }).click();
  await notice(page, '\u201cTransport\u201d removed from personal categories.');

  // A name already in the list is refused on the spot and nothing is sent.
  await page.getByLabel('New joint category').fill(' Bills ');
  await page.getByRole('button', { name: 'Add' }).first().click();
  await page.getByRole('alert').getByText('\u201cBills\u201d is already in the list.').waitFor();

  await page.getByLabel('Your name').fill('Alex');
  await page.getByRole('button', { name: 'Save name' }).click();
  await notice(page, 'Your name is saved.');

  const doc = server.readDoc();
  assert.deepEqual(doc.config, { joint_categories: ['Bills', 'Groceries', 'Pets'], personal_categories: ['Food', 'Fun'],
    savings_types: ['Emergency fund', 'Travel'] });
  assert.equal(doc.user_name, 'Alex');
  assert.equal(doc.profiles[0].name, 'Sam', 'the member keeps its own name');
  assert.deepEqual(Object.keys(doc.periods[PERIOD].profiles['0'].savings), ['Emergency fund', 'Holiday'],
    'an existing period keeps its pots');

  const shown = async (title) => page.getByRole('list', { name: title }).getByRole('listitem').locator('.list-name').allTextContents();
  assert.deepEqual(await shown('Joint categories'), ['Bills', 'Groceries', 'Pets']);
  assert.deepEqual(await shown('Personal categories'), ['Food', 'Fun']);
  assert.deepEqual(await shown('Savings pots'), ['Emergency fund', 'Travel']);
  await page.getByLabel('New joint category').fill('');
  await screenshot(page, 'settings');
});

const TRICKY = {
  additional_expenses: [
    { category: 'Food', reason: 'Dinner, "Luigi\'s"', amount: 42.5, notes: 'birthday\nwith Jo', date: '2025-03-03',
      budget_category: 'FUN', paid_with_card: 'Visa', is_purchase: true, is_topup: false, topup_category: '', topup_amount: 0.0 },
    { category: 'Fun', reason: '=HYPERLINK("http://x","y")', amount: -5.25, notes: '', date: '2025-03-04',
      budget_category: '', paid_with_card: '', is_purchase: false, is_topup: false, topup_category: '', topup_amount: 0.0 },
    { category: 'Food', reason: 'Caf\u00e9 cr\u00e8me \u2014 \u20ac', amount: 3.1, notes: '', date: '2025-03-05',
      budget_category: '', paid_with_card: '', is_purchase: false, is_topup: false, topup_category: '', topup_amount: 0.0 },
  ],
  additional_incomes: [{ description: '@refund', amount: 19.99, allocated_to: 'Available budget' }],
};

test('the period\u2019s expenses and incomes export as a CSV file that reads back', async (t) => {
  const server = await serverFor(t, { doc: household({ periods: { [PERIOD]: period(PERIOD, {}, TRICKY) } }) });
  const page = await pageFor(t, browser, { hash: '#settings' });
  await screenshot(page, 'settings-export');
  await page.getByText('Your 3 expenses and 1 income of').waitFor();
  const before = fileBytes(server);
  const file = await download(t, page, () => page.getByRole('button', { name: 'Export period as CSV' }).click());
  await notice(page, 'Saved as \u201c1 March 2025 to 31 March 2025 expenses and incomes.csv\u201d.');
  assert.equal(file.name, '1 March 2025 to 31 March 2025 expenses and incomes.csv');

  const bytes = fs.readFileSync(file.path);
  assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf], 'a UTF-8 byte-order mark');
  const rows = parseCsv(bytes.subarray(3).toString('utf8'));
  const s = server.readDoc().periods[PERIOD].profiles['0'];
  const guard = (text) => (/^[=+\-@]/.test(text) ? `'${text}` : text);
  assert.deepEqual(rows, [
    ['Type', 'Date', 'Description', 'Category', 'Budget category', 'Paid with card', 'Allocated to', 'Amount', 'Notes'],
    ...s.additional_expenses.map((e) => ['Expense', e.date, guard(e.reason), e.category, e.budget_category, e.paid_with_card,
      '', String(e.amount), e.notes]),
    ...s.additional_incomes.map((x) => ['Income', '', guard(x.description), '', '', '', x.allocated_to, String(x.amount), '']),
  ]);
  assert.equal(rows[2][7], '-5.25', 'a negative amount stays a number');
  assert.equal(rows[2][2], '\'=HYPERLINK("http://x","y")');
  assert.ok(fileBytes(server).equals(before), 'an export changes nothing');
});

// The household file with whole-valued amounts written as the service writes
// doubles (2500.0), which a restore through JSON.parse and JSON.stringify
// would turn into whole numbers (2500).
function fileWithDoubles() {
  return JSON.stringify(household(), null, 2)
    .replace(/("(?:wage|global_wage|amount|allocated|target|current|balance|limit|original_balance|current_balance|min_payment|Bills|Groceries|Emergency fund|Holiday|Loan|Visa)": )(-?\d+)(,?)$/gm, '$1$2.0$3');
}

test('a backup restored brings the household file back byte for byte', async (t) => {
  const server = await serverFor(t, { rawData: fileWithDoubles() });
  // A backup is the document as the service sends it, defaults merged: start
  // from a file already written that way.
  const text = await (await fetch(`${ORIGIN}/api/document`)).text();
  const saved = await fetch(`${ORIGIN}/api/save`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: text });
  assert.equal(saved.status, 200);
  const original = fileBytes(server);
  assert.match(original.toString(), /"wage": 2500\.0,?$/m);

  const page = await pageFor(t, browser, { hash: '#settings' });
  const backup = await download(t, page, () => page.getByRole('button', { name: 'Download a backup' }).click());
  assert.match(backup.name, /^velmora-backup-\d{8}\.json$/);
  assert.equal(fs.readFileSync(backup.path, 'utf8'), text, 'the backup is the service\u2019s text as sent');

  await page.getByLabel('Your name').fill('Changed');
  await page.getByRole('button', { name: 'Save name' }).click();
  await notice(page, 'Your name is saved.');
  await page.getByRole('button', { name: 'Delete joint category Groceries' }).click();
  await page.getByRole('dialog').getByText('\u201cGroceries\u201d goes from the joint categories, so new periods no longer start with it.').waitFor();
  await page.getByRole('dialog').getByRole('button', { name: 'Remove' }).click();
  await notice(page, 'removed from joint categories');
  assert.equal(server.readDoc().user_name, 'Changed');

  await page.getByLabel('Restore from a backup file').setInputFiles(backup.path);
  const preview = page.getByRole('group', { name: 'Backup to restore' });
  await preview.waitFor();
  assert.deepEqual(await preview.getByRole('row', { name: /Your name/ }).getByRole('cell').allTextContents(), ['Sam', 'Changed']);
  assert.deepEqual(await preview.getByRole('row', { name: /Current period/ }).getByRole('cell').allTextContents(), [PERIOD, PERIOD]);
  await screenshot(page, 'settings-restore');
  await preview.getByRole('button', { name: 'Restore this backup\u2026' }).click();
  const dialog = page.getByRole('dialog', { name: 'Replace your household with this backup?' });
  await dialog.getByText(`replaced by what \u201c${backup.name}\u201d holds: 1 period, 1 member,`).waitFor();
  await screenshot(page, 'settings-restore-confirm');
  await dialog.getByRole('button', { name: 'Restore backup' }).click();
  await notice(page, 'The backup is restored.');

  assert.ok(fileBytes(server).equals(original), 'the household file is back as it was, byte for byte');
  assert.equal(await page.getByLabel('Your name').inputValue(), 'Sam');
  assert.deepEqual(await page.getByRole('list', { name: 'Joint categories' }).locator('.list-name').allTextContents(),
    ['Bills', 'Groceries']);
  assert.equal(await preview.count(), 0);
});

test('the household as it was on a day is restored from the list of kept versions, and the restore undone', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#settings' });
  const versions = page.getByRole('region', { name: 'Earlier versions' });
  await versions.getByText('No earlier versions are kept yet.').waitFor();
  const original = fileBytes(server);

  await page.getByLabel('Your name').fill('Changed');
  await page.getByRole('button', { name: 'Save name' }).click();
  await notice(page, 'Your name is saved.');
  // Another client's change is kept as well.
  assert.equal((await post('/api/goal/add', { name: 'Bike', target: 400 })).status, 200);
  await page.getByRole('link', { name: 'Overview' }).click();
  await page.getByRole('link', { name: 'Settings' }).click();

  // Newest first: the one before the goal, then the one before the name.
  const restores = versions.getByRole('button', { name: /^Restore the household as it was on \d{1,2} \w{3} \d{4} at \d{2}:\d{2}/ });
  await restores.nth(1).waitFor();
  assert.equal(await restores.count(), 2);
  assert.match(await versions.locator('.version').nth(0).textContent(), /before adding a goal/);
  assert.match(await versions.locator('.version').nth(1).textContent(), /before changing the settings/);
  await screenshot(page, 'settings-versions');

  await restores.nth(1).click();
  const dialog = page.getByRole('dialog', { name: /^Restore the household as it was on / });
  await dialog.getByText(/just before changing the settings\./).waitFor();
  await screenshot(page, 'settings-versions-confirm');
  await dialog.getByRole('button', { name: 'Restore this version' }).click();
  await notice(page, /^The household is back as it was on /);
  assert.ok(fileBytes(server).equals(original), 'the household file is back as it was, byte for byte');
  assert.equal(await page.getByLabel('Your name').inputValue(), 'Sam');

  await page.getByRole('button', { name: 'Undo: restoring an earlier household' }).click();
  await notice(page, 'Undone: restoring an earlier household');
  assert.deepEqual(server.readDoc().goals.map((g) => g.name), ['New sofa', 'Bike']);
  assert.equal(server.readDoc().user_name, 'Changed');
});

test('a version no longer kept is refused in the service\u2019s words', async (t) => {
  await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#settings' });
  assert.equal((await post('/api/goal/add', { name: 'Bike', target: 400 })).status, 200);
  await page.getByRole('link', { name: 'Overview' }).click();
  await page.getByRole('link', { name: 'Settings' }).click();
  const restore = page.getByRole('button', { name: /^Restore the household as it was on / });
  await restore.waitFor();
  // The version goes between the list and the click: the id is not one the service keeps.
  await page.route('**/api/versions/restore', (route) => route.continue({ postData: JSON.stringify({ id: 987654 }) }));
  await restore.click();
  await page.getByRole('dialog').getByRole('button', { name: 'Restore this version' }).click();
  await notice(page, 'That version is no longer kept.');
});

test('a file that is not a Velmora household is refused in plain words', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#settings' });
  const before = fileBytes(server);
  for (const [file, reason] of [
    [{ name: 'package.json', mimeType: 'application/json', buffer: Buffer.from('{"name": "app", "version": "1.0.0"}') },
      'It lacks parts that every Velmora household has.'],
    [{ name: 'notes.json', mimeType: 'application/json', buffer: Buffer.from('Shopping list:\n- milk\n') },
      'Its contents are not in the form Velmora saves a household in (JSON).'],
    [{ name: 'photo.json', mimeType: 'application/json', buffer: Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10]) },
      'It is not a text file.'],
  ]) {
    await page.getByLabel('Restore from a backup file').setInputFiles(file);
    const alert = page.getByRole('alert').filter({ hasText: 'This file is not a Velmora backup, so nothing was restored.' });
    await alert.getByText(reason).waitFor();
    assert.equal(await page.getByRole('button', { name: 'Restore this backup\u2026' }).count(), 0, file.name);
  }
  await page.getByLabel('Restore from a backup file').setInputFiles({ name: 'package.json', mimeType: 'application/json',
    buffer: Buffer.from('{"name": "app"}') });
  await screenshot(page, 'settings-restore-refused');
  assert.ok(fileBytes(server).equals(before), 'nothing was written');
});

test('an update check without a network says so plainly', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#settings' });
  const before = fileBytes(server);
  const card = page.getByRole('region', { name: 'Updates' });
  await card.getByText('v1.7.1W').waitFor();
  await card.getByRole('button', { name: 'Check for updates' }).click();
  const alert = card.getByRole('alert');
  await alert.getByText('Velmora could not check for updates: it could not reach the release service. Check that this ' +
    'computer is connected to the internet, then try again. Nothing was changed.').waitFor();
  assert.match(await alert.textContent(), /What went wrong: .+/);
  assert.equal(await card.getByRole('button', { name: /^Install/ }).count(), 0);
  await card.getByRole('button', { name: 'Check again' }).waitFor();
  await screenshot(page, 'settings-update-offline');
  assert.ok(fileBytes(server).equals(before), 'the check writes nothing');
});

test('an available update installs with its progress shown, then asks to restart', async (t) => {
  // The release service is out of reach here: its answers, the install's and the
  // restart's are played by the test; the page talks to the real copy otherwise.
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#settings' });
  const before = fileBytes(server);
  const calls = [];
  let finishDownload;
  const downloaded = new Promise((resolve) => { finishDownload = resolve; });
  const json = (body) => ({ status: 200, contentType: 'application/json', body: JSON.stringify(body) });
  await page.route('**/api/check_update', (route) => route.fulfill(json({ ok: true, current: 'v1.7.1W', latest: 'v1.8.0',
    notes: 'Faster screens.\n- A new chart', url: 'https://github.com/example/velmora/releases/tag/v1.8.0',
    zip_url: 'https://github.com/example/velmora/releases/download/v1.8.0/ui.zip' })));
  await page.route('**/api/update/download', async (route) => {
    calls.push(['download', route.request().postDataJSON()]);
    await downloaded;
    await route.fulfill(json({ ok: true, extracted: ['Data/templates/index.html', 'Data/static/app.css'],
      message: 'Update applied. Please restart Velmora.' }));
  });
  await page.route('**/api/restart', (route) => { calls.push(['restart']); return route.fulfill(json({ ok: true })); });

  const card = page.getByRole('region', { name: 'Updates' });
  await card.getByRole('button', { name: 'Check for updates' }).click();
  await card.getByText('Version v1.8.0 is available. You have v1.7.1W.').waitFor();
  await card.getByText('- A new chart').waitFor();
  await card.getByRole('button', { name: 'Install v1.8.0' }).click();
  await card.getByRole('progressbar', { name: 'Installing the update' }).waitFor();
  await card.getByText('Downloading and installing v1.8.0\u2026').waitFor();
  await card.getByText(/keep Velmora open/).waitFor();
  assert.equal(await card.getByRole('button', { name: 'Check again' }).isDisabled(), true);
  await screenshot(page, 'settings-update-installing');
  finishDownload();

  const dialog = page.getByRole('dialog', { name: 'Restart Velmora now?' });
  await dialog.getByText('Update applied. Please restart Velmora.').waitFor();
  await screenshot(page, 'settings-update-restart');
  assert.deepEqual(calls, [['download', { zip_url: 'https://github.com/example/velmora/releases/download/v1.8.0/ui.zip',
    new_version: 'v1.8.0' }]]);
  const reloaded = page.waitForEvent('load', { timeout: 15000 });
  await dialog.getByRole('button', { name: 'Restart now' }).click();
  await card.getByText('Velmora is restarting').waitFor();
  await reloaded;
  assert.deepEqual(calls.at(-1), ['restart']);
  await page.getByRole('button', { name: 'Check for updates' }).waitFor();
  assert.ok(fileBytes(server).equals(before), 'neither the install nor the restart touches the household file');
});
