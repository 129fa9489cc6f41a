// Lists of entries as a person works them: sorted by a column's header,
// narrowed by a filter that shows the total of what is left, changed in place
// by keyboard (Enter, change, Enter; Escape leaves the entry as it was), and
// an expense added from any screen with N.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { launchBrowser, serverFor, pageFor, screenshot, notice } from './harness.js';
import { household, period, PERIOD } from './fixtures.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const expense = (date, reason, category, amount, extra = {}) => ({
  category, reason, amount, notes: '', date, budget_category: '', paid_with_card: '', is_purchase: false,
  is_topup: false, topup_category: '', topup_amount: 0.0, ...extra,
});

// Stored out of date order, with a top-up contribution that only its top-up changes.
function shopper() {
  const expenses = [
    expense('2025-03-10', 'Weekly shop', 'Food', 82.4),
    expense('2025-03-02', 'Bus pass', 'Transport', 30.0),
    expense('2025-03-12', 'Joint top-up contribution \u2014 Bills', 'MISC', 50.0,
      { notes: 'Top-up from personal', is_topup: true, topup_category: 'Bills', topup_amount: 100.0 }),
    expense('2025-03-05', 'Cinema', 'Fun', 12.5),
    expense('2025-03-14', 'Corner shop', 'Food', 6.2),
  ];
  return household({ periods: { [PERIOD]: period(PERIOD, {}, { additional_expenses: expenses }) } });
}

const expensesIn = (server) => server.readDoc().periods[PERIOD].profiles['0'].additional_expenses;
const table = (page) => page.getByRole('table', { name: 'Expenses of this period' });
const bodyRows = (page) => table(page).locator('tbody tr');
// Each row's "What for", without the notes and marks below it.
const whatFor = (page) => bodyRows(page).locator('td:nth-child(2)').evaluateAll((cells) => cells.map((c) => c.firstChild.textContent));
const hasFocus = (locator) => locator.evaluate((el) => el === document.activeElement);
const focusedRowText = (page) => page.evaluate(() => (document.activeElement.tagName === 'TR' ? document.activeElement.textContent : null));

test('a list sorts by the header clicked and narrows to the filter, with the total of what is shown', async (t) => {
  await serverFor(t, { doc: shopper() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  const dateHead = table(page).getByRole('columnheader', { name: 'Date' });
  const amountHead = table(page).getByRole('columnheader', { name: 'Amount' });

  // Newest first by date, whatever the stored order.
  assert.equal(await dateHead.getAttribute('aria-sort'), 'descending');
  assert.deepEqual(await whatFor(page), ['Corner shop', 'Joint top-up contribution \u2014 Bills', 'Weekly shop', 'Cinema', 'Bus pass']);

  await amountHead.getByRole('button').click();
  assert.equal(await amountHead.getAttribute('aria-sort'), 'descending');
  assert.equal(await dateHead.getAttribute('aria-sort'), null);
  assert.deepEqual(await whatFor(page), ['Weekly shop', 'Joint top-up contribution \u2014 Bills', 'Bus pass', 'Cinema', 'Corner shop']);
  await amountHead.getByRole('button').press('Enter');
  assert.equal(await amountHead.getAttribute('aria-sort'), 'ascending');
  assert.deepEqual(await whatFor(page), ['Corner shop', 'Cinema', 'Bus pass', 'Joint top-up contribution \u2014 Bills', 'Weekly shop']);

  const summary = page.locator('.table-summary').first();
  assert.equal((await summary.textContent()).trim(), '5 expenses \u00b7 Total £181.10');
  await page.getByLabel('Filter expenses').fill('shop');
  assert.deepEqual(await whatFor(page), ['Corner shop', 'Weekly shop'], 'the order chosen stays');
  assert.equal((await summary.textContent()).trim(), 'Showing 2 of 5 expenses \u00b7 Total £88.60');
  await page.getByLabel('Filter expenses').fill('food weekly');
  assert.deepEqual(await whatFor(page), ['Weekly shop']);
  await page.getByLabel('Filter expenses').fill('petrol');
  await table(page).getByText('No expenses match \u201cpetrol\u201d.').waitFor();
  assert.equal((await summary.textContent()).trim(), 'Showing 0 of 5 expenses \u00b7 Total £0.00');
  await page.getByLabel('Filter expenses').fill('');
  assert.equal(await bodyRows(page).count(), 5);
  await screenshot(page, 'lists-sorted');

  // A top-up's part changes only with its top-up: its row is no key stop.
  const topup = table(page).getByRole('row', { name: /Joint top-up contribution/ });
  assert.equal(await topup.getAttribute('tabindex'), null);
  assert.equal(await table(page).getByRole('row', { name: /Cinema/ }).getAttribute('tabindex'), '0');
  await topup.locator('td').first().click();
  assert.equal(await topup.locator('input, select').count(), 0);
});

test('an expense is changed in place by keyboard, only what changed is sent, and undo takes it back', async (t) => {
  const server = await serverFor(t, { doc: shopper() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  const before = expensesIn(server);
  const row = table(page).getByRole('row', { name: /Weekly shop/ });
  await row.focus();
  await page.keyboard.press('Enter');
  // The first field takes the keyboard.
  await page.waitForFunction(() => document.activeElement.getAttribute('aria-label') === 'Date of Weekly shop', null, { timeout: 2000 });
  assert.equal(await page.getByLabel('Amount of Weekly shop').inputValue(), '82.40');
  await screenshot(page, 'lists-editing');

  await page.getByLabel('Amount of Weekly shop').fill('90');
  await page.getByLabel('Category of Weekly shop').selectOption('Fun');
  await page.getByLabel('Amount of Weekly shop').press('Enter');
  await notice(page, 'Expense saved.');
  const after = expensesIn(server);
  assert.deepEqual(after[0], { ...before[0], amount: 90, category: 'Fun' });
  assert.deepEqual(after.slice(1), before.slice(1));
  assert.equal(await row.locator('input, select').count(), 0);
  assert.match(await row.textContent(), /Weekly shop.*Fun.*£90\.00/);
  await page.waitForFunction(() => document.activeElement.tagName === 'TR'
    && document.activeElement.textContent.includes('Weekly shop'), null, { timeout: 2000 });

  await page.getByRole('button', { name: 'Undo: changing an expense' }).click();
  await notice(page, 'Undone: changing an expense');
  assert.deepEqual(expensesIn(server), before);
});

test('Escape leaves the entry as it was and the keyboard on its row', async (t) => {
  const server = await serverFor(t, { doc: shopper() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  const original = fs.readFileSync(server.dataFile);
  const row = table(page).getByRole('row', { name: /Cinema/ });
  await row.focus();
  await page.keyboard.press('Enter');
  await page.getByLabel('What for of Cinema').fill('Theatre');
  await page.getByLabel('What for of Cinema').press('Escape');
  assert.equal(await row.locator('input, select').count(), 0);
  assert.match(await focusedRowText(page), /Cinema/);
  assert.equal(await page.getByText('Theatre').count(), 0);
  // Nothing changed is nothing sent.
  await page.keyboard.press('Enter');
  await page.getByLabel('What for of Cinema').press('Enter');
  assert.equal(await row.locator('input, select').count(), 0);
  assert.match(await focusedRowText(page), /Cinema/);
  assert.ok(fs.readFileSync(server.dataFile).equals(original), 'the household file is untouched');
});

test('a field that does not read is named and nothing is sent; a refusal shows the service\u2019s words', async (t) => {
  const server = await serverFor(t, { doc: shopper() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  const original = fs.readFileSync(server.dataFile);
  await table(page).getByRole('row', { name: /Bus pass/ }).click();
  await page.getByLabel('Amount of Bus pass').fill('thirty');
  await page.getByLabel('Amount of Bus pass').press('Enter');
  await notice(page, 'Not saved. Amount: Type digits');
  assert.ok(fs.readFileSync(server.dataFile).equals(original));
  await page.getByLabel('Amount of Bus pass').press('Escape');

  // Renaming a budget category to one the period has is the service's to refuse.
  const budgets = page.getByRole('table', { name: 'This period\u2019s budget categories' });
  await budgets.getByRole('row', { name: /FUN/ }).focus();
  await page.keyboard.press('Enter');
  await page.getByLabel('Budget category of FUN').fill('GROCERIES');
  await page.getByLabel('Budget category of FUN').press('Enter');
  const refused = await notice(page, 'Velmora refused');
  assert.ok((await refused.textContent()).length > 'Velmora refused: '.length);
  // The fields stay, to be put right or left with Escape.
  assert.equal(await page.getByLabel('Budget category of FUN').inputValue(), 'GROCERIES');
  assert.deepEqual(server.readDoc().periods[PERIOD].profiles['0'].budget_categories.map((c) => c.name), ['GROCERIES', 'FUN']);
});

test('a joint transaction\u2019s date is changed in place and kept in its own form', async (t) => {
  const server = await serverFor(t, { doc: shopper() });
  const page = await pageFor(t, browser, { hash: '#joint' });
  const row = page.getByRole('table', { name: 'Joint transactions' }).getByRole('row', { name: /Electricity/ });
  await row.focus();
  await page.keyboard.press('Enter');
  // Typed in the locale's order (en-GB: day first); a text that is no date is named.
  const date = page.getByLabel('Date of Electricity');
  assert.equal(await date.getAttribute('placeholder'), 'dd/mm/yyyy');
  await date.fill('31/02/2025');
  await page.keyboard.press('Enter');
  await page.getByText('Date: enter a date.').waitFor();
  await date.fill('05/03/2025');
  await page.getByLabel('Paid for of Electricity').fill('Electricity bill');
  await page.keyboard.press('Enter');
  await notice(page, 'Joint transaction saved.');
  assert.deepEqual(server.readDoc().periods[PERIOD].joint_transactions,
    [{ date: '05/03/2025', category: 'Bills', reason: 'Electricity bill', amount: 95.5, notes: '' }]);
});

test('N opens the expense form from any screen; a suggestion sets its category and the amount is ready for the next', async (t) => {
  const server = await serverFor(t, { doc: shopper() });
  const page = await pageFor(t, browser, { hash: '#overview' });
  const dialog = page.getByRole('dialog', { name: 'Add an expense for Sam' });

  // Not while typing in a field.
  await page.getByRole('link', { name: 'Personal' }).click();
  await page.getByLabel('Filter expenses').press('n');
  assert.equal(await page.getByLabel('Filter expenses').inputValue(), 'n');
  assert.equal(await dialog.count(), 0);
  await page.getByRole('link', { name: 'Savings' }).click();
  await page.getByRole('link', { name: 'Savings' }).press('n');
  await dialog.waitFor();
  const amount = dialog.getByLabel('Amount', { exact: true });
  await page.waitForFunction(() => document.activeElement.closest('dialog') && document.activeElement.inputMode === 'decimal',
    null, { timeout: 2000 });
  const suggested = await dialog.locator('datalist option').evaluateAll((os) => os.map((o) => o.value));
  assert.deepEqual(suggested, ['Bus pass', 'Cinema', 'Corner shop', 'Weekly shop']);

  await amount.fill('2.8');
  await dialog.getByLabel('What for').fill('Bus pass');
  assert.equal(await dialog.getByLabel('Category', { exact: true }).inputValue(), 'Transport');
  await dialog.getByLabel('What for').press('Enter');
  await notice(page, 'Expense added.');
  await page.waitForFunction(() => document.activeElement.closest('dialog') && document.activeElement.inputMode === 'decimal'
    && document.activeElement.value === '', null, { timeout: 2000 });
  assert.equal(await hasFocus(amount), true);
  await screenshot(page, 'lists-quick-add');

  // The next one, the same way.
  await page.keyboard.type('4');
  await dialog.getByLabel('What for').fill('corner shop');
  assert.equal(await dialog.getByLabel('Category', { exact: true }).inputValue(), 'Food');
  await dialog.getByRole('button', { name: 'Add expense' }).click();
  await page.waitForFunction(() => document.activeElement.closest('dialog') && document.activeElement.inputMode === 'decimal'
    && document.activeElement.value === '', null, { timeout: 2000 });
  const added = expensesIn(server).slice(-2).map((e) => [e.reason, e.category, e.amount]);
  assert.deepEqual(added, [['Bus pass', 'Transport', 2.8], ['corner shop', 'Food', 4]]);

  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'detached' });
  // The top bar's button opens it too, and Close gives the keyboard back to it.
  const open = page.getByRole('button', { name: 'New expense' });
  await open.click();
  await dialog.getByRole('button', { name: 'Close' }).click();
  await dialog.waitFor({ state: 'detached' });
  assert.equal(await hasFocus(open), true);
});

test('with no period there is nothing to add an expense to', async (t) => {
  await serverFor(t, { doc: household({ periods: {}, current: '' }) });
  const page = await pageFor(t, browser, { hash: '#overview' });
  assert.equal(await page.getByRole('button', { name: 'New expense' }).isDisabled(), true);
  await page.locator('body').press('n');
  assert.equal(await page.getByRole('dialog').count(), 0);
});

test('each kind of entry is changed in place through its own route', async (t) => {
  const doc = household();
  const slot = doc.periods[PERIOD].profiles['0'];
  slot.additional_incomes = [{ description: 'Sold bike', amount: 40.0, allocated_to: 'Available budget' }];
  doc.bill_reminders = [{ name: 'Water', due_day: 12, amount: 30.0, category: 'Bills' }];
  const server = await serverFor(t, { doc });
  const page = await pageFor(t, browser, { hash: '#personal' });
  const cases = [
    ['personal', 'Incomes of this period', 'Sold bike', 'Amount', '45', 'Income saved.',
      (d) => d.periods[PERIOD].profiles['0'].additional_incomes[0].amount, 45],
    ['personal', 'This period\u2019s budget categories', 'FUN', 'Budget category', 'Fun money', 'Budget category saved.',
      (d) => d.periods[PERIOD].profiles['0'].budget_categories.map((c) => c.name), ['GROCERIES', 'FUN MONEY']],
    ['liabilities', 'Bill reminders', 'Water', 'Due day', '20', 'Bill saved.', (d) => d.bill_reminders[0].due_day, 20],
    ['liabilities', 'Your debts', 'Loan', 'APR', '7.25', 'Debt saved.', (d) => d.profiles[0].debts[0].apr, 7.25],
    ['liabilities', 'Your cards', 'Visa', 'Limit', '2,500', 'Card saved.', (d) => d.profiles[0].cards[0].limit, 2500],
    // A goal's deadline may be taken away.
    ['savings', 'The household\u2019s goals', 'New sofa', 'Deadline', '', 'Goal saved.', (d) => d.goals[0].deadline, ''],
  ];
  for (const [screen, caption, name, head, typed, done, read, expected] of cases) {
    await page.getByRole('link', { name: { personal: 'Personal', liabilities: 'Debts and bills', savings: 'Savings' }[screen] }).click();
    await page.getByRole('table', { name: caption }).getByRole('row', { name: new RegExp(`^${name}`) }).focus();
    await page.keyboard.press('Enter');
    await page.getByLabel(`${head} of ${name}`).fill(typed);
    await page.getByLabel(`${head} of ${name}`).press('Enter');
    await notice(page, done);
    assert.deepEqual(read(server.readDoc()), expected, caption);
  }
});
