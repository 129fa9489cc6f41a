// The household's members: rename, add one in their colour and make them
// active, delete one after its warning, and the only member that cannot go.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { launchBrowser, serverFor, pageFor, screenshot, notice, post } from './harness.js';
import { household, slot, PERIOD } from './fixtures.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

// The household as the service writes it, with amounts as doubles (2500.0):
// a whole-document save must keep them so.
const rawText = (doc) => JSON.stringify(doc, null, 2).replace(/("(?:global_wage|wage|limit|amount)": )(\d+)(,|\n)/g, '$1$2.0$3');

// Sam and Priya, Sam active; Priya has a part in the period.
function twoMembers() {
  const doc = household();
  doc.profiles.push({
    name: 'Priya', accent: '#b592ff', global_wage: 1800.0, global_core_expenses: [], investment_pots: [],
    personal_budget_categories: [], debts: [], cards: [{ name: 'Amex', type: 'Credit Card', balance: 40.0, limit: 500.0, status: 'Active', payments: [], notes: '' }],
  });
  doc.periods[PERIOD].profiles['1'] = slot({ wage: 1800.0, debt_snapshots: {}, card_snapshots: { Amex: 40.0 } });
  return doc;
}

const topBar = (page) => page.locator('.topbar .who');
const accentShown = (page) => page.evaluate(() => getComputedStyle(document.querySelector('.brand')).color);
const member = (page, name) => page.getByRole('listitem', { name, exact: true });

test('a member is renamed; the top bar follows and the household name stays', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#household' });
  await screenshot(page, 'household');
  await page.getByRole('button', { name: 'Rename Sam' }).click();
  const dialog = page.getByRole('dialog', { name: 'Rename Sam' });
  await dialog.getByLabel('Name').fill('Samira');
  await screenshot(page, 'household-rename');
  await dialog.getByRole('button', { name: 'Rename' }).click();
  await notice(page, 'Sam is now called Samira.');
  await member(page, 'Samira').getByText('Active', { exact: true }).waitFor();
  assert.equal(await topBar(page).textContent(), 'Samira');
  const doc = server.readDoc();
  assert.equal(doc.profiles[0].name, 'Samira');
  assert.equal(doc.user_name, 'Sam');
  assert.deepEqual({ ...doc.profiles[0], name: 'Sam' }, household().profiles[0]);
});

test('a member is added in their colour and made active; the top bar takes their name and colour', async (t) => {
  const server = await serverFor(t, { rawData: rawText(household()) });
  const page = await pageFor(t, browser, { hash: '#household' });
  await page.getByLabel('Name of the new member').fill('Priya');
  // The palette is one group of radio buttons: arrows move along it.
  await page.getByRole('radio', { name: 'Blue' }).focus();
  await page.keyboard.press('ArrowRight');
  assert.equal(await page.getByRole('radio', { name: 'Violet' }).isChecked(), true);
  await page.getByRole('button', { name: 'Add member' }).click();
  await notice(page, 'Priya added to the household.');
  let doc = server.readDoc();
  assert.deepEqual(doc.profiles[1], {
    name: 'Priya', accent: '#b592ff', global_wage: 0, global_core_expenses: [], investment_pots: [],
    personal_budget_categories: [], debts: [], cards: [],
  });
  assert.deepEqual({ ...doc, profiles: doc.profiles.slice(0, 1) }, household(), 'nothing else changed');
  const text = fs.readFileSync(server.dataFile, 'utf8');
  assert.match(text, /"global_wage": 2500\.0,/, 'amounts stay doubles');
  assert.match(text, /"name": "Priya",\s+"accent": "#b592ff",\s+"global_wage": 0\.0,/);
  assert.match(await member(page, 'Priya').textContent(), /No part in any period yet/);

  await page.getByRole('button', { name: 'Make Priya active' }).click();
  await notice(page, 'Priya is now the active member.');
  await member(page, 'Priya').getByText('Active', { exact: true }).waitFor();
  assert.equal(await topBar(page).textContent(), 'Priya');
  assert.equal(await accentShown(page), 'rgb(181, 146, 255)');
  assert.equal(server.readDoc().active_profile, 1);
  await screenshot(page, 'household-added');

  await page.getByRole('button', { name: 'Colour of Priya' }).click();
  const dialog = page.getByRole('dialog', { name: 'Colour of Priya' });
  await dialog.getByLabel('Custom colour').fill('#334455');
  await dialog.getByText('This colour is hard to read').waitFor();
  await dialog.getByLabel('Custom colour').fill('#ffd166');
  assert.equal(await dialog.getByText('This colour is hard to read').count(), 0);
  await screenshot(page, 'household-colour');
  await dialog.getByRole('button', { name: 'Save colour' }).click();
  await notice(page, 'Priya\u2019s colour saved.');
  assert.equal(await accentShown(page), 'rgb(255, 209, 102)');
  doc = server.readDoc();
  assert.deepEqual([doc.profiles[1].accent, doc.profiles[0].accent, doc.active_profile], ['#ffd166', '#00c48c', 1]);
  assert.deepEqual(page.pageErrors, []);
});

test('a member is deleted after a warning of what goes; the one behind takes their place', async (t) => {
  const server = await serverFor(t, { doc: twoMembers() });
  const page = await pageFor(t, browser, { hash: '#household' });
  await page.getByRole('button', { name: 'Delete Sam' }).click();
  const dialog = page.getByRole('dialog', { name: 'Delete Sam?' });
  const warning = await dialog.textContent();
  for (const goes of ['usual wage of £2,500.00, and the 2 core expenses and 2 budget categories that new periods start from', '1 debt (Loan) and 1 card (Visa), with their payments',
    'Sam\u2019s part in 1 period: the wage, 1 expense, savings pots', 'the joint account of every period', 'Priya becomes the active member.']) {
    assert.ok(warning.includes(goes), `${goes} in: ${warning}`);
  }
  await screenshot(page, 'household-delete');
  await dialog.getByRole('button', { name: 'Delete Sam' }).click();
  await notice(page, 'Sam deleted.');
  assert.equal(await page.getByRole('listitem', { name: 'Sam', exact: true }).count(), 0);
  assert.equal(await topBar(page).textContent(), 'Priya');

  const before = twoMembers();
  const doc = server.readDoc();
  assert.deepEqual(doc.profiles, [before.profiles[1]]);
  assert.equal(doc.active_profile, 0);
  assert.deepEqual(doc.periods[PERIOD].profiles, { 0: before.periods[PERIOD].profiles['1'] });
  assert.deepEqual(doc.periods[PERIOD].joint_transactions, before.periods[PERIOD].joint_transactions);
  assert.deepEqual([doc.goals, doc.user_name], [before.goals, 'Sam']);
  // Priya alone now: she cannot be deleted.
  await page.getByText('A household needs at least one member').waitFor();
});

test('the only member cannot be deleted, and a refusal says why in plain words', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#household' });
  const remove = page.getByRole('button', { name: 'Delete Sam' });
  assert.equal(await remove.isDisabled(), true);
  const note = 'A household needs at least one member, so its only member cannot be deleted. Add another member first.';
  assert.equal(await page.locator(`#${await remove.getAttribute('aria-describedby')}`).textContent(), note);
  await screenshot(page, 'household-only');
  assert.deepEqual(server.readDoc(), household());
  await page.close();

  // Two members on screen, while another window deletes one of them: the
  // delete asked for then is refused by Velmora.
  const server2 = await restartWith(t, server, twoMembers());
  const page2 = await pageFor(t, browser, { hash: '#household' });
  await page2.getByRole('button', { name: 'Delete Sam' }).click();
  assert.deepEqual((await post('/api/profile/delete', { index: 1 })).body, { ok: true });
  await page2.getByRole('dialog', { name: 'Delete Sam?' }).getByRole('button', { name: 'Delete Sam' }).click();
  const refusal = await notice(page2, 'A household needs at least one member, so its only member cannot be deleted.');
  assert.match(await refusal.textContent(), /Velmora\u2019s answer: \u201cCannot delete the only profile\u201d/);
  await page2.getByText(note).waitFor();
  assert.equal(await page2.getByRole('dialog').count(), 0);
  assert.deepEqual(server2.readDoc().profiles, household().profiles);
});

// The copy stopped and another started with doc, for the same test.
async function restartWith(t, server, doc) {
  await server.stop();
  return serverFor(t, { doc });
}
