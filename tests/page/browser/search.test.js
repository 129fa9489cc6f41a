// Finding entries in every period: words and filters, the matches with their
// period and what they come to, and a match shown where it lives.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { launchBrowser, serverFor, pageFor, screenshot } from './harness.js';
import { household, period, PERIOD } from './fixtures.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const FEB = '1 February 2025 \u2192 28 February 2025';

const expense = (reason, amount, date, extra = {}) => ({
  category: 'Food', reason, amount, notes: '', date, budget_category: '', paid_with_card: '',
  is_purchase: false, is_topup: false, topup_category: '', topup_amount: 0.0, ...extra,
});

// Shopping at one shop across two periods, by card and not, and once from the joint account.
function twoMonths() {
  const doc = household({
    periods: {
      [FEB]: period(FEB, { period_start: '2025-02-01', period_end: '2025-02-28', joint_transactions: [] }, {
        additional_expenses: [
          expense('Tesco big shop', 120.0, '2025-02-08', { paid_with_card: 'Visa', is_purchase: true }),
          expense('Tesco', 15.5, '2025-02-20'),
          expense('Cinema', 22.0, '2025-02-14', { category: 'Fun' }),
        ],
      }),
      [PERIOD]: period(PERIOD, {
        joint_transactions: [{ date: '05/03/2025', category: 'Groceries', reason: 'Tesco for the house', amount: 64.2, notes: '' }],
      }, {
        additional_expenses: [expense('tesco express', 8.3, '2025-03-10', { paid_with_card: 'Visa', is_purchase: true })],
      }),
    },
  });
  return doc;
}

const rows = (page) => page.locator('table.search-results tbody tr').evaluateAll((trs) =>
  trs.map((tr) => [...tr.cells].map((c) => c.textContent.trim()).join(' | ')));

test('a search with filters lists the matches of every period with their total', async (t) => {
  await serverFor(t, { doc: twoMonths() });
  const page = await pageFor(t, browser);
  await page.getByRole('link', { name: 'Search all periods' }).click();
  const form = page.getByRole('search', { name: 'Search every period' });
  await form.getByLabel('Words').fill('TESCO');
  await form.getByRole('button', { name: 'Search', exact: true }).click();
  await page.getByText('4 matches.').waitFor();
  assert.deepEqual(await rows(page), [
    '10 Mar 2025 | tesco express | Expense | Food | 1 March 2025 \u2192 31 March 2025 | \u00a38.30',
    '5 Mar 2025 | Tesco for the house | Joint transaction | Groceries | 1 March 2025 \u2192 31 March 2025 | \u00a364.20',
    `20 Feb 2025 | Tesco | Expense | Food | ${FEB} | \u00a315.50`,
    `8 Feb 2025 | Tesco big shop | Expense | Food | ${FEB} | \u00a3120.00`,
  ]);
  assert.equal(await page.locator('.search-total').textContent(), '\u00a3208.00');

  // Narrowed to the card and an amount range: the total follows.
  await form.getByLabel('Card').selectOption('Visa');
  await form.getByLabel('Smallest amount').fill('10');
  await form.getByLabel('Largest amount').fill('200');
  await form.getByRole('button', { name: 'Search', exact: true }).click();
  await page.getByText('1 match.').waitFor();
  assert.deepEqual(await rows(page), [`8 Feb 2025 | Tesco big shop | Expense | Food | ${FEB} | \u00a3120.00`]);
  assert.equal(await page.locator('.search-total').textContent(), '\u00a3120.00');

  // A category and a range of days, without words.
  await form.getByLabel('Words').fill('');
  await form.getByLabel('Card').selectOption('');
  await form.getByLabel('Smallest amount').fill('');
  await form.getByLabel('Largest amount').fill('');
  await form.getByLabel('Category', { exact: true }).selectOption('Fun');
  await form.getByLabel('From day').fill('2025-02-01');
  await form.getByLabel('To day').fill('2025-02-28');
  await form.getByRole('button', { name: 'Search', exact: true }).click();
  await page.getByText('1 match.').waitFor();
  assert.deepEqual(await rows(page), [`14 Feb 2025 | Cinema | Expense | Fun | ${FEB} | \u00a322.00`]);
  await screenshot(page, 'search-results');
  assert.deepEqual(page.pageErrors, []);
});

test('filters that cannot go together are named before anything is sent', async (t) => {
  const server = await serverFor(t, { doc: twoMonths() });
  const before = fs.readFileSync(server.dataFile, 'utf8');
  const page = await pageFor(t, browser, { hash: '#search' });
  const sent = [];
  page.on('request', (r) => { if (r.url().endsWith('/api/search')) sent.push(r.url()); });
  const form = page.getByRole('search', { name: 'Search every period' });
  await form.getByLabel('Smallest amount').fill('50');
  await form.getByLabel('Largest amount').fill('20');
  await form.getByRole('button', { name: 'Search', exact: true }).click();
  await form.getByRole('alert').getByText('The smallest amount is above the largest.').waitFor();
  assert.deepEqual(sent, []);
  assert.equal(fs.readFileSync(server.dataFile, 'utf8'), before);
});

test('choosing a match shows its period on the screen that lists it', async (t) => {
  const server = await serverFor(t, { doc: twoMonths() });
  const page = await pageFor(t, browser, { hash: '#search' });
  const form = page.getByRole('search', { name: 'Search every period' });
  await form.getByLabel('Words').fill('big shop');
  await form.getByRole('button', { name: 'Search', exact: true }).click();
  await page.getByRole('button', { name: `Show \u201cTesco big shop\u201d in ${FEB}` }).click();
  await page.waitForFunction(() => location.hash === '#personal');
  assert.equal(await page.getByLabel('Period', { exact: true }).inputValue(), FEB);
  await page.getByText('Tesco big shop').first().waitFor();
  assert.equal(server.readDoc().current_period, FEB);

  // Back on the search, the last search is still there; a joint match opens the joint account.
  await page.getByRole('link', { name: 'Search all periods' }).click();
  await page.getByText('1 match.').waitFor();
  await form.getByLabel('Words').fill('for the house');
  await form.getByRole('button', { name: 'Search', exact: true }).click();
  await page.getByRole('button', { name: `Show \u201cTesco for the house\u201d in ${PERIOD}` }).click();
  await page.waitForFunction(() => location.hash === '#joint');
  assert.equal(await page.getByLabel('Period', { exact: true }).inputValue(), PERIOD);
  await page.getByText('Tesco for the house').first().waitFor();
});
