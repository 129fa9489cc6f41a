// The charts: where this period's money went on the overview, and the
// household across its periods on Trends, each with its numbers as text.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { launchBrowser, serverFor, pageFor, screenshot, screenshotDir } from './harness.js';
import { household, period, PERIOD } from './fixtures.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const FEB = '1 February 2025 \u2192 28 February 2025';
const JAN = '1 January 2025 \u2192 31 January 2025';

// Three months in which the loan is paid down and a card appears in February.
function threeMonths() {
  const doc = household({
    periods: {
      [PERIOD]: period(PERIOD, {}, { debt_snapshots: { Loan: 3700 }, card_snapshots: { Visa: 100 } }),
      [JAN]: period(JAN, { period_start: '2025-01-01', period_end: '2025-01-31' },
        { wage: 2400, additional_expenses: [], debt_snapshots: { Loan: 4300 }, card_snapshots: {} }),
      [FEB]: period(FEB, { period_start: '2025-02-01', period_end: '2025-02-28' },
        { debt_snapshots: { Loan: 4000 }, card_snapshots: { Visa: 250.5 } }),
    },
  });
  doc.goals.push({ name: 'Holiday', target: 800, current: 600, deadline: '' });
  return doc;
}

const numbers = async (card) => {
  await card.getByText('Show the numbers').click();
  await card.getByRole('table').waitFor();
  return card.getByRole('row').allTextContents();
};

test('the overview shows where the money went as a chart with its figures', async (t) => {
  const doc = household();
  doc.periods[PERIOD].profiles['0'].additional_expenses.push(
    { category: 'Transport', reason: 'Train', amount: 30.1, date: '2025-03-04', budget_category: '' });
  await serverFor(t, { doc });
  const page = await pageFor(t, browser);
  const card = page.getByRole('region', { name: 'Where the money went' });
  const chart = card.getByRole('img', { name: /^Spending by category/ });
  assert.equal(await chart.getAttribute('aria-label'),
    'Spending by category, £112.50 in all: Food £82.40, Transport £30.10');
  assert.deepEqual(await numbers(card), ['CategorySpent', 'Food£82.40', 'Transport£30.10']);
  await screenshot(page, 'overview-charts');
});

test('trends across periods, debt and card balances from the snapshots, and goals', async (t) => {
  await serverFor(t, { doc: threeMonths() });
  const page = await pageFor(t, browser, { hash: '#trends' });

  const money = page.getByRole('region', { name: 'Money across periods' });
  assert.equal(await money.getByRole('img').getAttribute('aria-label'),
    'Money in, money out and savings across 3 periods, from 1 Jan 2025 to 1 Mar 2025');
  assert.deepEqual(await numbers(money), ['PeriodMoney inMoney outSavings',
    `${JAN}£2,400.00£920.00£150.00`, `${FEB}£2,500.00£1,002.40£150.00`, `${PERIOD}£2,500.00£1,002.40£150.00`]);

  const debts = page.getByRole('region', { name: 'Debt balances' });
  assert.equal(await debts.getByRole('img').getAttribute('aria-label'), 'Debt balances across periods: Loan latest £3,700.00');
  assert.deepEqual(await numbers(debts), ['PeriodLoan', `${JAN}£4,300.00`, `${FEB}£4,000.00`, `${PERIOD}£3,700.00`]);

  const cards = page.getByRole('region', { name: 'Card balances' });
  assert.deepEqual(await numbers(cards), ['PeriodVisa', `${JAN}\u2014`, `${FEB}£250.50`, `${PERIOD}£100.00`]);

  const goals = page.getByRole('region', { name: 'Goal progress' });
  assert.equal(await goals.getByRole('img').getAttribute('aria-label'),
    'Goal progress: New sofa £300.00 of £1,200.00, Holiday £600.00 of £800.00');
  assert.deepEqual(await numbers(goals), ['GoalSavedTargetProgress', 'New sofa£300.00£1,200.0025%', 'Holiday£600.00£800.0075%']);
  await screenshot(page, 'trends');

  // A value on hover: the tooltip of the middle period's point.
  await page.evaluate(() => window.scrollTo(0, 0));
  const box = await money.locator('canvas').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForTimeout(200);
  await page.screenshot({ path: path.join(screenshotDir(), 'trends-hover.png') });
  assert.deepEqual(page.pageErrors, []);
});

test('the trends show the range of periods chosen', async (t) => {
  await serverFor(t, { doc: threeMonths() });
  const page = await pageFor(t, browser, { hash: '#trends' });
  const money = page.getByRole('region', { name: 'Money across periods' });
  const range = page.getByRole('group', { name: 'Periods shown' });
  assert.deepEqual(await range.getByLabel('From period').locator('option').allTextContents(),
    ['The first', JAN, FEB, PERIOD], 'oldest first');

  await range.getByLabel('From period').selectOption(FEB);
  await money.getByRole('img', { name: /across 2 periods, from 1 Feb 2025 to 1 Mar 2025$/ }).waitFor();
  assert.deepEqual(await numbers(money), ['PeriodMoney inMoney outSavings',
    `${FEB}£2,500.00£1,002.40£150.00`, `${PERIOD}£2,500.00£1,002.40£150.00`]);
  const debts = page.getByRole('region', { name: 'Debt balances' });
  assert.deepEqual(await numbers(debts), ['PeriodLoan', `${FEB}£4,000.00`, `${PERIOD}£3,700.00`]);

  await range.getByLabel('To period').selectOption(JAN);
  await money.getByRole('img', { name: /across 2 periods, from 1 Jan 2025 to 1 Feb 2025$/ }).waitFor();
  const cards = page.getByRole('region', { name: 'Card balances' });
  assert.deepEqual(await numbers(cards), ['PeriodVisa', `${JAN}\u2014`, `${FEB}£250.50`]);
  await range.getByLabel('From period').selectOption(JAN);
  await cards.getByText('No card balances recorded in these periods.').waitFor();
  await screenshot(page, 'trends-range');

  await range.getByRole('button', { name: 'Show every period' }).click();
  await money.getByRole('img', { name: /across 3 periods/ }).waitFor();
  assert.deepEqual(page.pageErrors, []);
});

test('a household without periods or goals says what the charts will show', async (t) => {
  const doc = household({ periods: {}, current: '' });
  doc.goals = [];
  await serverFor(t, { doc });
  const page = await pageFor(t, browser, { hash: '#trends' });
  await page.getByText('No periods yet. Each new period adds a point here.').waitFor();
  await page.getByText('No debt balances recorded in any period yet.').waitFor();
  await page.getByText('No goals yet.').waitFor();
});
