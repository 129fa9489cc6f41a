// In-place fields show what the household holds after every change, the
// change's own undo included, however the amount was typed before.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, serverFor, pageFor, screenshot, notice } from './harness.js';
import { household, PERIOD } from './fixtures.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

test('an allocation saved as typed follows a top-up that raises it, with nothing left to save', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#joint' });
  const bills = page.getByRole('form', { name: 'Allocation for Bills' });
  const field = bills.getByLabel('Allocated to Bills');
  await field.fill('900');
  await bills.getByRole('button', { name: 'Save' }).click();
  await notice(page, 'Bills allocation saved.');

  await page.getByLabel('You pay in').fill('400');
  await page.getByLabel('Partner pays in').fill('300');
  await page.getByLabel('Into Bills').fill('700');
  await page.getByRole('button', { name: 'Top up', exact: true }).click();
  await notice(page, 'Top-up made.');
  assert.equal(server.readDoc().periods[PERIOD].joint_allocated.Bills, 1600);
  assert.equal(await field.inputValue(), '1600.00');
  assert.equal(await bills.getByRole('button', { name: 'Save' }).isDisabled(), true, 'nothing to save: one click must not set it back');
  await screenshot(page, 'fields-after-topup');
});

test('a core expense field shows the amount an undo brought back', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  const rent = page.getByRole('form', { name: 'Core expense Rent' });
  const amount = rent.getByLabel('Amount of core expense 1');
  await amount.fill('950');
  await rent.getByRole('button', { name: 'Save' }).click();
  await notice(page, 'Core expense \u201cRent\u201d saved.');
  assert.equal(server.readDoc().profiles[0].global_core_expenses[0].amount, 950);

  await page.getByRole('button', { name: 'Undo: changing a core expense' }).click();
  await notice(page, 'Undone: changing a core expense');
  assert.equal(server.readDoc().profiles[0].global_core_expenses[0].amount, 900);
  assert.equal(await amount.inputValue(), '900.00');
  assert.equal(await rent.getByRole('button', { name: 'Save' }).isDisabled(), true);
});
