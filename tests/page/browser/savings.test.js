// Savings pots, investments and goals: money put aside from the wage, an
// investment taken from a pot, goals added to and deleted, and a refusal.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { launchBrowser, serverFor, pageFor, screenshot, notice, post } from './harness.js';
import { household, period, PERIOD } from './fixtures.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const slotOf = (doc) => doc.periods[PERIOD].profiles['0'];

// The household of the fixtures with an investment pot and a second goal.
function savers({ locked = false } = {}) {
  const doc = household({ periods: { [PERIOD]: period(PERIOD, { locked }) } });
  doc.profiles[0].investment_pots = [{ name: 'Index fund', notes: '' }];
  doc.goals.push({ name: 'Trip', target: 500.0, current: 0.0, deadline: '' });
  return doc;
}

const pad = (n) => String(n).padStart(2, '0');
function todayIn(form) {
  const t = new Date();
  const [y, m, d] = [t.getFullYear(), pad(t.getMonth() + 1), pad(t.getDate())];
  return form === 'day' ? `${y}-${m}-${d}` : `${d}/${m}/${y}`;
}

test('money put aside from the wage fills the pot and is booked as an expense', async (t) => {
  const server = await serverFor(t, { doc: savers() });
  const page = await pageFor(t, browser, { hash: '#savings' });
  await page.getByLabel('Amount to put aside').fill('50');
  await page.getByLabel('Into pot').selectOption('Emergency fund');
  assert.equal(await page.getByLabel('Money from').inputValue(), 'wage');
  const preview = page.getByLabel('What putting aside does');
  assert.match(await preview.textContent(),
    /Emergency fund goes from £150\.00 to £200\.00\..*£50\.00 is booked as an expense of this period, “Savings contribution — Emergency fund”/);
  await page.getByRole('button', { name: 'Put aside' }).click();
  await notice(page, '£50.00 put into Emergency fund.');

  const slot = slotOf(server.readDoc());
  assert.deepEqual(slot.savings, { 'Emergency fund': 200, Holiday: 0 });
  assert.deepEqual(slot.additional_expenses.at(-1), {
    category: 'MISC', reason: 'Savings contribution \u2014 Emergency fund', amount: 50, notes: '', date: todayIn('day'),
    budget_category: '', paid_with_card: '', is_purchase: false, is_topup: false, topup_category: '', topup_amount: 0,
  });
  assert.equal(await page.getByLabel('Emergency fund', { exact: true }).inputValue(), '200.00');
  assert.match(await page.getByRole('row', { name: /From your wage/ }).textContent(), /Emergency fund.*\+£50\.00/);
  await page.getByText('From your wage£50.00').waitFor();
  await screenshot(page, 'savings');
  assert.deepEqual(page.pageErrors, []);
});

test('an investment from a pot empties it and is recorded in full', async (t) => {
  const server = await serverFor(t, { doc: savers() });
  const page = await pageFor(t, browser, { hash: '#savings' });
  await page.getByLabel('Fund or investment pot').fill('Index fund');
  await page.getByLabel('Amount to invest').fill('200');
  await page.getByLabel('Invest from').selectOption({ label: 'Pot: Emergency fund' });
  const preview = page.getByLabel('What investing does');
  assert.match(await preview.textContent(), /Emergency fund goes from £150\.00 to £0\.00\..*holds £50\.00 less than this: it is left at £0\.00, and the full £200\.00 is still recorded/s);
  await screenshot(page, 'savings-invest-preview');
  const expensesBefore = slotOf(server.readDoc()).additional_expenses.length;
  await page.getByRole('button', { name: 'Invest', exact: true }).click();
  await notice(page, '£200.00 invested in Index fund.');

  const slot = slotOf(server.readDoc());
  assert.equal(slot.savings['Emergency fund'], 0);
  assert.deepEqual(slot.investment_contributions,
    [{ type: 'Index fund', amount: 200, source: 'savings', date: todayIn('slash'), source_pot: 'Emergency fund' }]);
  assert.equal(slot.additional_expenses.length, expensesBefore, 'nothing is booked as an expense');
  assert.match(await page.getByRole('row', { name: /Savings pot: Emergency fund/ }).textContent(), /Index fund.*£200\.00/);
  assert.equal(await page.getByLabel('Emergency fund', { exact: true }).inputValue(), '0.00');
  assert.match(await page.getByRole('row', { name: /Invested in Index fund/ }).textContent(), /−£200\.00/);
  assert.match(await page.getByRole('region', { name: 'Investment pots' }).getByRole('listitem').textContent(),
    /Index fund.*this period.*£200\.00.*held.*£200\.00/);
});

test('a contribution to a goal is added to that goal alone', async (t) => {
  const server = await serverFor(t, { doc: savers() });
  const page = await pageFor(t, browser, { hash: '#savings' });
  const trip = page.getByRole('form', { name: 'Add to goal Trip' });
  await trip.getByLabel('Amount to add to Trip').fill('150.5');
  await trip.getByRole('button', { name: 'Add to goal' }).click();
  await notice(page, '£150.50 added to \u201cTrip\u201d.');

  const goals = server.readDoc().goals;
  assert.deepEqual(goals.map((g) => [g.name, g.current]), [['New sofa', 300], ['Trip', 150.5]]);
  const item = page.locator('tr', { has: page.getByRole('rowheader', { name: 'Trip' }) });
  assert.match(await item.textContent(), /Trip.*£500\.00.*£150\.50.*£349\.50 to go · 30%.*No deadline/);
  assert.equal(await item.getByRole('img').getAttribute('aria-label'), 'Trip: £150.50 of £500.00, 30%');
  assert.equal(await trip.getByLabel('Amount to add to Trip').inputValue(), '');
});

test('a goal is deleted only after its confirmation says what goes', async (t) => {
  const server = await serverFor(t, { doc: savers() });
  const page = await pageFor(t, browser, { hash: '#savings' });
  const before = fs.readFileSync(server.dataFile);
  await page.getByRole('button', { name: 'Delete goal New sofa' }).click();
  const dialog = page.getByRole('dialog', { name: 'Delete this goal?' });
  assert.match(await dialog.textContent(),
    /The goal “New sofa” goes, with its target of £1,200\.00 and the £300\.00 recorded as reached\..*savings pots and expenses stay/);
  await screenshot(page, 'savings-goal-delete');
  await dialog.getByRole('button', { name: 'Cancel' }).click();
  assert.deepEqual(fs.readFileSync(server.dataFile), before, 'cancelling deletes nothing');

  await page.getByRole('button', { name: 'Delete goal New sofa' }).click();
  await dialog.getByRole('button', { name: 'Delete goal' }).click();
  await notice(page, 'Goal \u201cNew sofa\u201d deleted.');
  assert.deepEqual(server.readDoc().goals, [{ name: 'Trip', target: 500, current: 0, deadline: '' }]);
  assert.equal(await page.getByRole('region', { name: 'Goals' }).getByText('New sofa').count(), 0);
  await page.getByRole('form', { name: 'Add to goal Trip' }).waitFor();
});

test('a goal is added with its deadline, and a pot set outright in a locked period', async (t) => {
  const server = await serverFor(t, { doc: savers({ locked: true }) });
  const page = await pageFor(t, browser, { hash: '#savings' });
  await page.getByText('This period is locked, yet savings and investments are still recorded in it').waitFor();
  const holiday = page.getByRole('form', { name: 'Pot Holiday' });
  await holiday.getByLabel('Holiday', { exact: true }).fill('75.25');
  await holiday.getByRole('button', { name: 'Save' }).click();
  await notice(page, 'Holiday now holds £75.25.');
  const slot = slotOf(server.readDoc());
  assert.equal(slot.savings.Holiday, 75.25);
  assert.equal(slot.additional_expenses.length, 1, 'setting a pot books nothing');

  await page.getByLabel('Goal', { exact: true }).fill('New car');
  await page.getByLabel('Target').fill('8000');
  await page.getByLabel('Deadline (optional)').fill('2031-06-30');
  await page.getByRole('button', { name: 'Add goal' }).click();
  await notice(page, 'Goal \u201cNew car\u201d added.');
  assert.deepEqual(server.readDoc().goals.at(-1), { name: 'New car', target: 8000, current: 0, deadline: '2031-06-30' });
  await page.getByRole('form', { name: 'Add to goal New car' }).waitFor();
  const car = page.locator('tr', { has: page.getByRole('rowheader', { name: 'New car' }) });
  assert.match(await car.textContent(), /New car.*£8,000\.00.*£0\.00.*£8,000\.00 to go · 0%.*by 30 Jun 2031 · in \d+ years/);
  await screenshot(page, 'savings-locked');
});

test('money put aside after the period went elsewhere is refused in plain words', async (t) => {
  const server = await serverFor(t, { doc: savers() });
  const page = await pageFor(t, browser, { hash: '#savings' });
  // Another window deletes the period while this one still shows it.
  assert.equal((await post('/api/period/delete', { name: PERIOD })).status, 200);
  const before = fs.readFileSync(server.dataFile);
  await page.getByLabel('Amount to put aside').fill('20');
  await page.getByRole('button', { name: 'Put aside' }).click();
  const shown = await notice(page, 'There is no current period. Create or choose a period first.');
  assert.match(await shown.textContent(), /“No period”/);
  assert.deepEqual(fs.readFileSync(server.dataFile), before);
  await screenshot(page, 'savings-refused');

  // The screen now offers a new period; goals and investment pots still work.
  await page.getByRole('heading', { name: 'Start your first budget period' }).waitFor();
  assert.equal(await page.getByLabel('Amount to put aside').count(), 0);
  await page.getByLabel('New investment pot').fill('Pension');
  await page.getByRole('button', { name: 'Add investment pot' }).click();
  await notice(page, 'Investment pot \u201cPension\u201d added.');
  assert.deepEqual(server.readDoc().profiles[0].investment_pots.at(-1), { name: 'Pension', notes: '' });
});
