// The first run: the wizard sets the household up through one request.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, serverFor, pageFor, screenshot } from './harness.js';
import { household } from './fixtures.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

test('a new household goes through the wizard and lands on its first period prompt', async (t) => {
  const server = await serverFor(t);
  const page = await pageFor(t, browser);
  await page.getByRole('heading', { name: /Set up your household/ }).waitFor();
  await page.getByLabel('Your name').fill('Alex');
  await page.getByLabel('Currency').selectOption('EUR');
  await screenshot(page, 'wizard-1-about-you');
  await page.getByRole('button', { name: 'Next' }).click();

  await page.getByLabel('Your wage per period').fill('2400');
  await page.getByRole('button', { name: 'Add core expense' }).click();
  await page.getByLabel('Core expense 1 name').fill('Rent');
  await page.getByLabel('Core expense 1 amount').fill('850');
  await page.getByRole('button', { name: 'Add core expense' }).click();
  await page.getByLabel('Core expense 2 name').fill('Gym');
  await page.getByLabel('Core expense 2 amount').fill('30');
  await page.getByRole('button', { name: 'Remove core expense 2' }).click();
  await screenshot(page, 'wizard-2-income');
  await page.getByRole('button', { name: 'Next' }).click();

  await page.getByRole('button', { name: 'Add debt' }).click();
  await page.getByLabel('Debt 1 name').fill('Car loan');
  await page.getByLabel('Debt 1 balance owed').fill('3000');
  await page.getByLabel('Debt 1 apr %').fill('7.5');
  await page.getByRole('button', { name: 'Add card' }).click();
  await page.getByLabel('Card 1 name').fill('Visa');
  await page.getByLabel('Card 1 balance').fill('120.50');
  await page.getByLabel('Card 1 credit limit').fill('1000');
  await screenshot(page, 'wizard-3-debts-cards');
  await page.getByRole('button', { name: 'Next' }).click();

  const joint = page.getByRole('group', { name: 'Joint categories' });
  await joint.getByRole('button', { name: 'Remove Household from joint categories' }).click();
  await joint.getByLabel('New joint category').fill('Pets');
  await joint.getByLabel('New joint category').press('Enter');
  await screenshot(page, 'wizard-4-categories');
  await page.getByRole('button', { name: 'Next' }).click();

  await page.getByText('Car loan').waitFor();
  await screenshot(page, 'wizard-5-check');
  assert.equal(server.readDoc(), null, 'nothing is written before the last step');
  await page.getByRole('button', { name: 'Finish setup' }).click();
  await page.getByRole('heading', { name: 'Start your first budget period' }).waitFor();
  await screenshot(page, 'first-period-prompt');

  const doc = server.readDoc();
  assert.equal(doc.setup_done, true);
  assert.equal(doc.user_name, 'Alex');
  assert.deepEqual(doc.currency, { code: 'EUR', symbol: '\u20ac', name: 'Euro' });
  const p = doc.profiles[0];
  assert.equal(p.name, 'Alex');
  assert.equal(p.global_wage, 2400);
  assert.deepEqual(p.global_core_expenses, [{ name: 'Rent', amount: 850 }]);
  assert.deepEqual(p.debts.map((d) => [d.name, d.current_balance, d.apr]), [['Car loan', 3000, 7.5]]);
  assert.deepEqual(p.cards.map((c) => [c.name, c.balance, c.limit]), [['Visa', 120.5, 1000]]);
  assert.deepEqual(doc.config.joint_categories, ['Bills', 'Groceries', 'Pets']);
  assert.deepEqual(doc.config.savings_types, ['Emergency fund', 'Holiday']);
});

// The new row takes the focus once it is drawn, a frame after the click.
async function focusOn(page, label) {
  const handle = await page.waitForFunction((want) => document.activeElement?.getAttribute('aria-label') === want,
    label, { timeout: 5000 }).catch(() => null);
  assert.ok(handle, `the focus is on "${label}", not on ${await page.evaluate(() => document.activeElement?.outerHTML.slice(0, 80))}`);
}

test('a fixed cost with an amount but no name is kept and named before anything is sent', async (t) => {
  const server = await serverFor(t);
  const page = await pageFor(t, browser);
  await page.getByRole('button', { name: 'Next' }).click();
  // Adding a row puts the focus in it, so typing goes straight on.
  await page.getByRole('button', { name: 'Add core expense' }).click();
  await focusOn(page, 'Core expense 1 name');
  await page.keyboard.type('Gym');
  await page.keyboard.press('Tab');
  await page.keyboard.type('30');
  await page.getByRole('button', { name: 'Add core expense' }).click();
  await focusOn(page, 'Core expense 2 name');
  await page.getByLabel('Core expense 2 amount').fill('850');

  await page.getByRole('button', { name: 'Next' }).click();
  await page.getByRole('alert').filter({ hasText: 'Core expense 2 has an amount but no name.' }).waitFor();
  await page.getByRole('heading', { name: /Income and fixed costs/ }).waitFor();
  const name = page.getByLabel('Core expense 2 name');
  assert.equal(await name.evaluate((e) => e === document.activeElement), true, 'the name wanted has the focus');
  assert.equal(await page.getByLabel('Core expense 2 amount').inputValue(), '850', 'the row and its amount stay');
  await screenshot(page, 'wizard-nameless-fixed-cost');

  await name.fill('Rent');
  assert.equal(await page.getByRole('alert').filter({ hasText: 'has an amount but no name' }).count(), 0);
  for (const step of ['Debts and cards', 'Categories', 'Check and finish']) {
    await page.getByRole('button', { name: 'Next' }).click();
    await page.getByRole('heading', { name: new RegExp(step) }).waitFor();
  }
  assert.equal(server.readDoc(), null, 'nothing was sent on the way');
  await page.getByRole('button', { name: 'Finish setup' }).click();
  await page.getByRole('heading', { name: 'Start your first budget period' }).waitFor();
  assert.deepEqual(server.readDoc().profiles[0].global_core_expenses, [{ name: 'Gym', amount: 30 }, { name: 'Rent', amount: 850 }]);
});

test('a household that is set up never sees the wizard', async (t) => {
  await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser);
  await page.getByRole('navigation', { name: 'Screens' }).waitFor();
  assert.equal(await page.getByRole('heading', { name: /Set up your household/ }).count(), 0);
});
