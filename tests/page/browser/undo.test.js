// Undo and redo through the service's journal: from the top bar, from a
// confirmation and by keyboard, each naming the change in plain words; a text
// field keeps its own undo; the service's refusal is shown in its own words
// when another client has changed the household since.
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

const incomes = (server) => server.readDoc().periods[PERIOD].profiles['0'].additional_incomes.map((i) => i.description);

test('a deleted expense comes back with undo, and the change before it too; redo brings a change again', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  const original = fs.readFileSync(server.dataFile);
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

  await page.getByRole('button', { name: 'Undo: deleting an expense' }).click();
  await notice(page, 'Undone: deleting an expense');
  await page.getByRole('row', { name: /Weekly shop/ }).waitFor();
  assert.deepEqual(server.readDoc(), before);

  await page.getByRole('button', { name: 'Undo: adding an income' }).click();
  await notice(page, 'Undone: adding an income');
  assert.deepEqual(fs.readFileSync(server.dataFile), original, 'the file as it was, byte for byte');

  await page.getByRole('button', { name: 'Redo: adding an income' }).click();
  await notice(page, 'Redone: adding an income');
  await page.getByRole('row').filter({ hasText: 'Refund' }).waitFor();
  assert.deepEqual(incomes(server), ['Refund']);
  await screenshot(page, 'redo-done');
});

test('undo from the confirmation, and undo and redo by keyboard outside text fields', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#joint' });
  const original = server.readDoc();
  await page.getByRole('button', { name: /^Delete joint transaction Electricity/ }).click();
  await page.getByRole('dialog', { name: 'Delete this joint transaction?' }).getByRole('button', { name: 'Delete transaction' }).click();
  const done = await notice(page, 'Joint transaction deleted.');
  assert.deepEqual(server.readDoc().periods[PERIOD].joint_transactions, []);
  await done.getByRole('button', { name: 'Undo' }).click();
  await notice(page, 'Undone: deleting a joint transaction');
  assert.deepEqual(server.readDoc(), original);

  const bills = page.getByRole('form', { name: 'Allocation for Bills' });
  await bills.getByLabel('Allocated to Bills').fill('900');
  await bills.getByRole('button', { name: 'Save' }).click();
  await notice(page, 'Bills allocation saved.');
  assert.equal(server.readDoc().periods[PERIOD].joint_allocated.Bills, 900);

  // In a text field the keys are the field's own: nothing is asked of the service.
  const steps = [];
  page.on('request', (r) => { if (/\/api\/(undo|redo)$/.test(r.url())) steps.push(new URL(r.url()).pathname); });
  const reason = page.getByLabel('Paid for');
  await reason.pressSequentially('Gas');
  await reason.press('Control+z');
  assert.equal(await reason.inputValue(), '', 'the field took its own typing back');
  await reason.press('Control+Shift+z');
  await reason.press('Control+y');

  await page.locator('body').click({ position: { x: 5, y: 300 } });
  const ready = (name) => page.getByRole('button', { name }).and(page.locator(':enabled')).waitFor();
  for (const [undoKey, redoKey] of [['Control+z', 'Control+Shift+z'], ['Control+z', 'Control+y']]) {
    await ready(/^Undo: /);
    await page.keyboard.press(undoKey);
    await notice(page, /^Undone: /);
    assert.deepEqual(steps.slice(-1), ['/api/undo']);
    assert.equal(server.readDoc().periods[PERIOD].joint_allocated.Bills, 800, undoKey);
    await ready('Redo: setting a joint allocation');
    await page.keyboard.press(redoKey);
    await notice(page, 'Redone: setting a joint allocation');
    assert.equal(server.readDoc().periods[PERIOD].joint_allocated.Bills, 900, redoKey);
  }
  assert.deepEqual(steps, ['/api/undo', '/api/redo', '/api/undo', '/api/redo'], 'only the keys pressed outside the field');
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
  await page.getByRole('button', { name: 'Undo: adding an income' }).click();
  await notice(page, 'Undone: adding an income');
  assert.deepEqual(Object.keys(server.readDoc().periods), [PERIOD, MAY, APRIL]);

  assert.equal((await post('/api/period/delete', { name: PERIOD })).status, 200);
  assert.equal(server.readDoc().current_period, MAY);
});

test('a redo after another client\u2019s change is refused in the service\u2019s words, and loses neither change', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  await addRefund(page);
  await page.getByRole('button', { name: 'Undo: adding an income' }).click();
  await notice(page, 'Undone: adding an income');

  // Another client adds a goal meanwhile; this page still offers the redo.
  assert.equal((await post('/api/goal/add', { name: 'Bike', target: 400 })).status, 200);
  await page.getByRole('button', { name: 'Redo: adding an income' }).click();
  // The redo this page offered is not the one the service would do now.
  await notice(page, 'Nothing was redone: the household has changed since (in another window, say), '
    + 'and redoing would throw that change away.');
  await screenshot(page, 'redo-refused');
  const doc = server.readDoc();
  assert.deepEqual(incomes(server), []);
  assert.deepEqual(doc.goals.map((g) => g.name), ['New sofa', 'Bike']);
  // The page now shows what the service would undo: the other client's change.
  await page.getByRole('button', { name: 'Undo: adding a goal' }).waitFor();
});

test('an undo after another client\u2019s change is refused, and the page then offers to undo that change', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  await addRefund(page);
  assert.equal((await post('/api/goal/add', { name: 'Bike', target: 400 })).status, 200);
  const before = fs.readFileSync(server.dataFile);

  await page.getByRole('button', { name: 'Undo: adding an income' }).click();
  await notice(page, 'Nothing was undone: the household has changed since that change (in another window, say), '
    + 'and undoing it would throw the newer change away.');
  assert.ok(fs.readFileSync(server.dataFile).equals(before), 'neither change is lost');
  assert.deepEqual(incomes(server), ['Refund']);
  await page.getByRole('button', { name: 'Undo: adding a goal' }).waitFor();
});

test('an undo after the file was changed outside Velmora is refused in the service\u2019s words, and changes nothing', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  await addRefund(page);
  // Another program rewrites the household file meanwhile.
  const edited = { ...server.readDoc(), user_name: 'Edited elsewhere' };
  fs.writeFileSync(server.dataFile, JSON.stringify(edited, null, 2));
  const before = fs.readFileSync(server.dataFile);

  await page.getByRole('button', { name: 'Undo: adding an income' }).click();
  await notice(page, 'Nothing was undone: the household has changed since that change (in another window, say), '
    + 'and undoing it would throw the newer change away.');
  await screenshot(page, 'undo-refused');
  assert.ok(fs.readFileSync(server.dataFile).equals(before), 'the file is as the other program left it');
  assert.deepEqual(incomes(server), ['Refund']);
});
