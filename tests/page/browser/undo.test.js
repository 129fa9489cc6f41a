// Undo: a change, or several, taken back through the whole-document save,
// leaving the household as it was. The interface answers objects with their
// keys sorted, so the file written back holds them in that order.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { launchBrowser, serverFor, pageFor, screenshot, notice } from './harness.js';
import { household, PERIOD } from './fixtures.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());


test('a deleted expense comes back with undo, and the change before it too', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  await page.getByLabel('Income description').fill('Refund');
  await page.getByLabel('Income amount').fill('12.5');
  await page.getByRole('button', { name: 'Add income' }).click();
  await notice(page, 'Income added.');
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
