// The joint account: transactions, allocations, and a top-up with its preview
// and its withdrawal.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, serverFor, pageFor, screenshot, notice } from './harness.js';
import { household, PERIOD } from './fixtures.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const periodOf = (doc) => doc.periods[PERIOD];

test('a joint transaction is added and counts against its category', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#joint' });
  await page.getByLabel('Joint amount').fill('60');
  await page.getByLabel('Joint category', { exact: true }).selectOption('Groceries');
  await page.getByLabel('Paid for').fill('Market');
  await page.getByLabel('Transaction date').fill('2025-03-10');
  await page.getByRole('button', { name: 'Add joint transaction' }).click();
  await notice(page, 'Joint transaction added.');
  assert.match(await page.getByRole('row', { name: /Market/ }).textContent(), /10 Mar 2025.*Groceries.*£60\.00/);
  assert.deepEqual(periodOf(server.readDoc()).joint_transactions.at(-1),
    { date: '10/03/2025', category: 'Groceries', reason: 'Market', amount: 60, notes: '' });
  await page.getByRole('form', { name: 'Allocation for Groceries' }).getByText('£340.00').waitFor();
  await screenshot(page, 'joint');
});

test('an allocation and share are set for a category', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#joint' });
  const bills = page.getByRole('form', { name: 'Allocation for Bills' });
  await bills.getByLabel('Allocated to Bills').fill('850');
  await bills.getByLabel('Your share of Bills (%)').fill('55');
  await bills.getByRole('button', { name: 'Save' }).click();
  await notice(page, 'Bills allocation saved.');
  const p = periodOf(server.readDoc());
  assert.equal(p.joint_allocated.Bills, 850);
  assert.equal(p.joint_share_pct.Bills, 55);
});

test('a top-up shows its split before it is made, and its deletion withdraws it', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#joint' });
  await page.getByLabel('You pay in').fill('30');
  await page.getByLabel('Partner pays in').fill('20');
  await page.getByLabel('Into Bills').fill('40');
  const preview = page.getByLabel('Top-up preview');
  assert.match(await preview.getByRole('row', { name: /Bills/ }).textContent(), /60%.*£40\.00.*£24\.00/);
  assert.match(await preview.textContent(), /Your part, booked as your expenses£24\.00Added to the leftover£10\.00/);
  await screenshot(page, 'joint-topup-preview');
  await page.getByRole('button', { name: 'Top up', exact: true }).click();
  await notice(page, 'Top-up made.');

  let doc = server.readDoc();
  let p = periodOf(doc);
  assert.equal(p.joint_allocated.Bills, 840);
  assert.equal(p.joint_leftover, 10);
  assert.equal(p.transfers.length, 1);
  assert.equal(p.transfers[0].type, 'Top-Up (Me: 30.00, Partner: 20.00)');
  const contribution = p.profiles['0'].additional_expenses.at(-1);
  assert.deepEqual([contribution.amount, contribution.topup_category, contribution.is_topup], [24, 'Bills', true]);
  await page.getByText('Top-up \u2014 Me £30.00, Partner £20.00').waitFor();

  await page.getByRole('button', { name: /^Delete transfer Top-up \u2014 Me £30\.00/ }).click();
  const dialog = page.getByRole('dialog', { name: 'Delete this transfer?' });
  await dialog.getByText('Your top-up contributions booked by it are withdrawn').waitFor();
  await screenshot(page, 'joint-topup-delete');
  await dialog.getByRole('button', { name: 'Delete transfer' }).click();
  await notice(page, 'Transfer deleted.');

  doc = server.readDoc();
  p = periodOf(doc);
  assert.deepEqual(p.transfers, []);
  assert.equal(p.joint_allocated.Bills, 800);
  assert.equal(p.joint_leftover, 10, 'the leftover it added stays');
  assert.equal(p.profiles['0'].additional_expenses.some((e) => e.is_topup), false);
  assert.equal(await page.getByText('No transfers in this period yet.').count(), 1);
});

test('joint money moved to a savings pot', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#joint' });
  await page.getByLabel('Amount to move').fill('25');
  await page.getByLabel('From joint category').selectOption('Groceries');
  await page.getByLabel('To', { exact: true }).selectOption('Holiday');
  await page.getByRole('button', { name: 'Move money' }).click();
  await notice(page, '£25.00 moved from Groceries to Holiday.');
  const p = periodOf(server.readDoc());
  assert.equal(p.profiles['0'].savings.Holiday, 25);
  assert.equal(p.transfers[0].type, 'Joint (Groceries) \u2192 Holiday');
  await page.getByText('Joint (Groceries) \u2192 Holiday').waitFor();
});

test('a member with nothing in the period can neither move joint money to themself nor pay into a top-up', async (t) => {
  const doc = household();
  doc.profiles.push({ ...doc.profiles[0], name: 'Alex', debts: [], cards: [] });
  doc.active_profile = 1;
  const server = await serverFor(t, { doc });
  const page = await pageFor(t, browser, { hash: '#joint' });
  const move = page.getByRole('button', { name: 'Move money' });
  assert.equal(await move.isDisabled(), true);
  assert.equal(await page.getByLabel('Amount to move').isDisabled(), true);
  await page.getByText('This period holds nothing of yours, so money moved here would leave the joint account').waitFor();
  assert.deepEqual(server.readDoc(), doc);
  // Nor pay into a top-up, whose part for them would be booked nowhere; the partner still can.
  assert.equal(await page.getByLabel('You pay in').isDisabled(), true);
  await page.getByText('This period holds nothing of yours, so your part could not be booked').waitFor();
  await page.getByLabel('Partner pays in').fill('100');
  await page.getByLabel('Into Bills').fill('100');
  await page.getByRole('button', { name: 'Top up' }).click();
  await notice(page, 'Top-up made.');
  assert.equal(server.readDoc().periods[PERIOD].joint_allocated.Bills, 900);
  // The joint account itself stays open to this member.
  assert.equal(await page.getByRole('button', { name: 'Add joint transaction' }).isDisabled(), false);
});

test('a joint category renamed in Settings leaves each existing period its own rows and choices', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#settings' });
  await page.getByRole('button', { name: 'Rename joint category Bills' }).click();
  await page.getByLabel('New name for Bills').fill('Utilities');
  await page.keyboard.press('Enter');
  await notice(page, '\u201cBills\u201d is now \u201cUtilities\u201d.');

  await page.getByRole('link', { name: 'Joint account' }).click();
  const rows = page.locator('.alloc-list form');
  await rows.first().waitFor();
  const shown = async () => rows.evaluateAll((forms) => forms.map((f) => f.getAttribute('aria-label')));
  assert.deepEqual(await shown(), ['Allocation for Bills', 'Allocation for Groceries']);
  const picker = page.getByLabel('Joint category', { exact: true });
  assert.deepEqual(await picker.locator('option').allTextContents(), ['Bills', 'Groceries']);
  await screenshot(page, 'joint-after-category-rename');

  // A new period starts from the list as it is now.
  await page.getByRole('button', { name: 'New period' }).first().click();
  await page.getByRole('dialog', { name: 'New period' }).getByRole('button', { name: 'Create period' }).click();
  await notice(page, 'New period created.');
  // The view answers a period's maps with their keys sorted, as every answer is.
  assert.deepEqual(await shown(), ['Allocation for Groceries', 'Allocation for Utilities'], 'in name order');
  assert.deepEqual(await picker.locator('option').allTextContents(), ['Groceries', 'Utilities']);
  assert.deepEqual(Object.keys(server.readDoc().periods[PERIOD].joint_allocated), ['Bills', 'Groceries']);
});
