// Undo: a change, or several, taken back through the whole-document save,
// leaving the household as it was, its stored order included; refused when
// something else has changed the household since.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { launchBrowser, serverFor, pageFor, screenshot, notice, post } from './harness.js';
import { household, period, PERIOD } from './fixtures.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

// The change that the undos below take back: an income of £12.50.
async function addRefund(page) {
  await page.getByLabel('Income description').fill('Refund');
  await page.getByLabel('Income amount').fill('12.5');
  await page.getByRole('button', { name: 'Add income' }).click();
  await notice(page, 'Income added.');
}


test('a deleted expense comes back with undo, and the change before it too', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  await addRefund(page);
  const before = server.readDoc();

  await page.getByRole('button', { name: 'Delete expense Weekly shop £82.40' }).click();
  const dialog = page.getByRole('dialog', { name: 'Delete this expense?' });
  await dialog.getByText('Weekly shop, £82.40 on 3 Mar 2025, goes from this period\u2019s expenses and from what GROCERIES has spent').waitFor();
  await screenshot(page, 'personal-delete-expense');
  await dialog.getByRole('button', { name: 'Delete expense' }).click();
  await notice(page, 'Expense deleted.');
  assert.deepEqual(server.readDoc().periods[PERIOD].profiles['0'].additional_expenses, []);
  assert.equal(await page.getByText('No expenses in this period yet.').count(), 1);
  await screenshot(page, 'undo-offered');

  await page.getByRole('button', { name: 'Undo: Expense deleted' }).click();
  await notice(page, 'Undone: Expense deleted.');
  await page.getByRole('row', { name: /Weekly shop/ }).waitFor();
  assert.deepEqual(server.readDoc(), before);
  assert.match(fs.readFileSync(server.dataFile, 'utf8'), /"amount": 82\.4,/, 'amounts are written back as they were');

  // The income add before it is the next to go; then nothing is left to undo.
  await page.getByRole('button', { name: 'Undo: Income added' }).click();
  await notice(page, 'Undone: Income added.');
  assert.deepEqual(server.readDoc().periods[PERIOD].profiles['0'].additional_incomes, []);
  assert.equal(await page.getByRole('button', { name: 'Nothing to undo' }).isDisabled(), true);
});

test('undo from the confirmation and by keyboard', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#joint' });
  const original = server.readDoc();
  await page.getByRole('button', { name: /^Delete joint transaction Electricity/ }).click();
  await page.getByRole('dialog', { name: 'Delete this joint transaction?' }).getByRole('button', { name: 'Delete transaction' }).click();
  const done = await notice(page, 'Joint transaction deleted.');
  assert.deepEqual(server.readDoc().periods[PERIOD].joint_transactions, []);
  await done.getByRole('button', { name: 'Undo' }).click();
  await notice(page, 'Undone: Joint transaction deleted.');
  assert.deepEqual(server.readDoc(), original);

  await page.getByRole('form', { name: 'Allocation for Bills' }).getByLabel('Allocated to Bills').fill('900');
  await page.getByRole('form', { name: 'Allocation for Bills' }).getByRole('button', { name: 'Save' }).click();
  await notice(page, 'Bills allocation saved.');
  assert.equal(server.readDoc().periods[PERIOD].joint_allocated.Bills, 900);
  await page.locator('body').click({ position: { x: 5, y: 300 } });
  await page.keyboard.press('Control+z');
  await notice(page, 'Undone: Bills allocation saved.');
  assert.equal(server.readDoc().periods[PERIOD].joint_allocated.Bills, 800);
});

const MAY = '1 May 2025 \u2192 31 May 2025';
const APRIL = '1 April 2025 \u2192 30 April 2025';

test('an undo keeps the periods in their stored order, which decides the next current period', async (t) => {
  // Stored March, May, April: by name April would come first.
  const periods = { [PERIOD]: period(), [MAY]: period(MAY, { period_start: '2025-05-01', period_end: '2025-05-31' }),
    [APRIL]: period(APRIL, { period_start: '2025-04-01', period_end: '2025-04-30' }) };
  const server = await serverFor(t, { doc: household({ periods }) });
  const page = await pageFor(t, browser, { hash: '#personal' });
  await addRefund(page);
  await page.getByRole('button', { name: 'Undo: Income added' }).click();
  await notice(page, 'Undone: Income added.');
  assert.deepEqual(Object.keys(server.readDoc().periods), [PERIOD, MAY, APRIL]);

  assert.equal((await post('/api/period/delete', { name: PERIOD })).status, 200);
  assert.equal(server.readDoc().current_period, MAY);
});

test('an undo after a change made elsewhere is refused and loses neither change', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  await addRefund(page);

  // Another window adds a goal meanwhile.
  assert.equal((await post('/api/goal/add', { name: 'Bike', target: 400 })).status, 200);
  await page.getByRole('button', { name: 'Undo: Income added' }).click();
  await notice(page, 'Nothing was undone: the household has changed since your last change on this page');
  await screenshot(page, 'undo-refused');
  const doc = server.readDoc();
  assert.deepEqual(doc.periods[PERIOD].profiles['0'].additional_incomes.map((i) => i.description), ['Refund']);
  assert.deepEqual(doc.goals.map((g) => g.name), ['New sofa', 'Bike']);
  assert.equal(await page.getByRole('button', { name: 'Nothing to undo' }).isDisabled(), true);
});
