// The member's own money: expenses (by card too), incomes, core expenses and
// budget categories.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { launchBrowser, serverFor, pageFor, screenshot, notice } from './harness.js';
import { household, PERIOD } from './fixtures.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const slotOf = (doc) => doc.periods[PERIOD].profiles['0'];

test('an expense paid by card is listed and raises the card\u2019s balance', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  await page.getByLabel('Amount', { exact: true }).fill('12.5');
  await page.getByLabel('What for').fill('Lunch out');
  await page.getByLabel('Category', { exact: true }).selectOption('Fun');
  await page.getByLabel('Budget category', { exact: true }).selectOption('FUN');
  await page.getByLabel('Paid with card').selectOption('Visa');
  await page.getByLabel('Date').fill('2025-03-14');
  await page.getByRole('button', { name: 'Add expense' }).click();
  await notice(page, 'Expense added and charged to Visa.');

  const row = page.getByRole('row', { name: /Lunch out/ });
  assert.match(await row.textContent(), /14 Mar 2025.*Fun.*FUN.*Visa.*£12\.50/);
  assert.equal(await page.getByLabel('Amount', { exact: true }).inputValue(), '', 'the form is ready for the next one');
  await screenshot(page, 'personal');

  const doc = server.readDoc();
  assert.equal(doc.profiles[0].cards[0].balance, 112.5);
  const e = slotOf(doc).additional_expenses.at(-1);
  assert.deepEqual([e.reason, e.amount, e.category, e.budget_category, e.paid_with_card, e.is_purchase, e.date],
    ['Lunch out', 12.5, 'Fun', 'FUN', 'Visa', true, '2025-03-14']);

  await page.getByRole('link', { name: 'Overview' }).click();
  await page.getByText('core £920.00 + other £94.90').waitFor();
  await page.getByText('£12.50 of £50.00').waitFor();
});

test('an income is added by keyboard and deleted again', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  await page.getByLabel('Income description').focus();
  await page.keyboard.type('Sold bike');
  await page.keyboard.press('Tab');
  await page.keyboard.type('40');
  await page.keyboard.press('Enter');
  await notice(page, 'Income added.');
  assert.deepEqual(slotOf(server.readDoc()).additional_incomes,
    [{ description: 'Sold bike', amount: 40, allocated_to: 'Available budget' }]);
  await page.getByRole('link', { name: 'Overview' }).click();
  await page.getByText('wage £2,500.00 + incomes £40.00').waitFor();

  await page.getByRole('link', { name: 'Personal' }).click();
  await page.getByRole('button', { name: 'Delete income Sold bike £40.00' }).press('Enter');
  const dialog = page.getByRole('dialog', { name: 'Delete this income?' });
  await dialog.getByText('Sold bike, £40.00, goes from this period\u2019s incomes').waitFor();
  await dialog.getByRole('button', { name: 'Delete income' }).press('Enter');
  await notice(page, 'Income deleted.');
  assert.deepEqual(slotOf(server.readDoc()).additional_incomes, []);
  // The delete button went with its row: the keyboard stays in the Incomes card.
  await page.waitForFunction(() => document.activeElement && document.activeElement.id
    && document.querySelector(`label[for="${document.activeElement.id}"]`)?.textContent === 'Income description', null, { timeout: 2000 });
});

test('a core expense edit reaches the current period', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  const rent = page.getByRole('form', { name: 'Core expense Rent' });
  await rent.getByLabel('Amount of core expense 1').fill('950');
  await rent.getByRole('button', { name: 'Save' }).click();
  await notice(page, 'Core expense \u201cRent\u201d saved.');
  await rent.getByText('£950.00').waitFor();

  const doc = server.readDoc();
  assert.deepEqual(doc.profiles[0].global_core_expenses[0], { name: 'Rent', amount: 950 });
  assert.deepEqual(slotOf(doc).core_expenses[0], { name: 'Rent', amount: 950 });
  await page.getByRole('link', { name: 'Overview' }).click();
  await page.getByText('core £970.00 + other £82.40').waitFor();
});

test('a budget category the template already has is refused in plain words', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  const before = fs.readFileSync(server.dataFile);
  await page.getByLabel('New budget category').fill('groceries');
  await page.getByLabel('Budget per period').fill('100');
  await page.getByRole('button', { name: 'Add budget category' }).click();
  const shown = await notice(page, 'There is already a budget category with that name.');
  assert.match(await shown.textContent(), /\u201cExists\u201d/);
  assert.deepEqual(fs.readFileSync(server.dataFile), before);

  await page.getByLabel('New budget category').fill('Petrol');
  await page.getByRole('button', { name: 'Add budget category' }).click();
  await notice(page, 'Budget category added.');
  assert.deepEqual(slotOf(server.readDoc()).budget_categories.at(-1), { name: 'PETROL', allocated: 100, warn_pct: 80 });
});

test('an amount is read the same way in every engine: thousands commas count, letters are refused', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  const amount = page.getByLabel('Income amount');
  await page.getByLabel('Income description').fill('Bonus');
  // typed key by key, as a person does: nothing is dropped on the way
  await amount.pressSequentially('abc2,5OO.50');
  assert.equal(await amount.inputValue(), 'abc2,5OO.50');
  await page.getByText('Type digits, such as 2500.50 or 2,500.50.').waitFor();
  assert.equal(await amount.getAttribute('aria-invalid'), 'true');
  await page.getByRole('button', { name: 'Add income' }).click();
  await page.waitForTimeout(300);
  assert.deepEqual(slotOf(server.readDoc()).additional_incomes, [], 'nothing is sent while the amount does not read');

  await amount.fill('');
  await amount.pressSequentially('2,500.50');
  assert.equal(await page.locator('.field-error').count(), 0);
  await page.getByRole('button', { name: 'Add income' }).click();
  await notice(page, 'Income added.');
  assert.equal(slotOf(server.readDoc()).additional_incomes[0].amount, 2500.5);
});
