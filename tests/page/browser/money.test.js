// Money and dates in the household's currency and the system's locale, pots
// and investments that carry from period to period, the currency changed in
// Settings, and what the Overview says about spending.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, serverFor, pageFor, notice, screenshot } from './harness.js';
import { household, period, PERIOD } from './fixtures.js';

// Opens one browser for the test in the locale, closed when it ends.
async function browserIn(t, locale) {
  const browser = await launchBrowser({ locale });
  t.after(() => browser.close());
  return browser;
}

const LOCALES = [
  // [locale, currency, money in (2500), a negative amount (-82.40 as a move out), the goal's deadline, typed date, typed amount]
  { locale: 'en-GB', currency: { code: 'GBP', symbol: '\u00a3', name: 'British Pound' }, moneyIn: '\u00a32,500.00',
    deadline: '1 Sept 2025', datePlaceholder: 'dd/mm/yyyy', typedDate: '30/06/2031', typedAmount: '1,234.50' },
  { locale: 'de-DE', currency: { code: 'EUR', symbol: '\u20ac', name: 'Euro' }, moneyIn: '2.500,00\u00a0\u20ac',
    deadline: '1. Sept. 2025', datePlaceholder: 'dd.mm.yyyy', typedDate: '30.06.2031', typedAmount: '1.234,50' },
  { locale: 'sv-SE', currency: { code: 'SEK', symbol: 'kr', name: 'Swedish Krona' }, moneyIn: '2\u00a0500,00\u00a0kr',
    deadline: '1 sep. 2025', datePlaceholder: 'yyyy-mm-dd', typedDate: '2031-06-30', typedAmount: '1 234,50' },
  { locale: 'ja-JP', currency: { code: 'JPY', symbol: '\u00a5', name: 'Japanese Yen' }, moneyIn: '\uffe52,500',
    deadline: '2025\u5e749\u67081\u65e5', datePlaceholder: 'yyyy/mm/dd', typedDate: '2031/06/30', typedAmount: '1,234.50' },
];

for (const c of LOCALES) {
  test(`${c.locale} with ${c.currency.code}: amounts and dates read and are typed as the locale writes them`, async (t) => {
    const doc = household();
    doc.currency = c.currency;
    const server = await serverFor(t, { doc });
    const browser = await browserIn(t, c.locale);
    const page = await pageFor(t, browser);
    const moneyIn = page.locator('.figure', { hasText: 'Money in' }).locator('.figure-value');
    assert.equal(await moneyIn.textContent(), c.moneyIn);
    assert.match(await page.getByRole('region', { name: 'Savings and goals' }).textContent(), new RegExp(`by ${c.deadline}`));

    await page.goto(`${page.url().split('#')[0]}#savings`);
    // An amount in the locale's own form, and a date typed in the locale's order.
    await page.getByLabel('Amount to put aside').fill(c.typedAmount);
    await page.getByLabel('Money from').selectOption('other');
    await page.getByRole('button', { name: 'Put aside' }).click();
    await notice(page, 'put into Emergency fund');
    assert.equal(server.readDoc().periods[PERIOD].profiles['0'].savings['Emergency fund'], 1384.5);

    const deadline = page.getByLabel('Deadline (optional)');
    assert.equal(await deadline.getAttribute('placeholder'), c.datePlaceholder);
    await page.getByLabel('Goal', { exact: true }).fill('Boat');
    await page.getByLabel('Target', { exact: true }).fill('100');
    await deadline.fill(c.typedDate);
    await page.getByRole('button', { name: 'Add goal' }).click();
    await notice(page, 'Boat');
    assert.equal(server.readDoc().goals.at(-1).deadline, '2031-06-30', 'the date is stored in its day form');
    await screenshot(page, `money-${c.locale}`);
  });
}

test('a date field names a date typed in the wrong order and keeps its form from being sent', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const browser = await browserIn(t, 'en-GB');
  const page = await pageFor(t, browser, { hash: '#savings' });
  await page.getByLabel('Goal', { exact: true }).fill('Boat');
  await page.getByLabel('Target', { exact: true }).fill('100');
  const deadline = page.getByLabel('Deadline (optional)');
  await deadline.fill('06/30/2031');
  assert.match(await page.locator('.field-error').first().textContent(), /Type the date as dd\/mm\/yyyy\./);
  await page.getByRole('button', { name: 'Add goal' }).click();
  assert.equal(server.readDoc().goals.length, 1, 'nothing is sent');
  await deadline.fill('30/06/2031');
  await page.getByRole('button', { name: 'Add goal' }).click();
  await notice(page, 'Boat');
  assert.equal(server.readDoc().goals.at(-1).deadline, '2031-06-30');
});

test('a pot, an investment and the joint leftover hold what went in over every period so far', async (t) => {
  const NOV = '1 November 2026 \u2192 30 November 2026';
  const DEC = '1 December 2026 \u2192 31 December 2026';
  const at = (name, start, end, savings, contributions, leftover) => period(name,
    { period_start: start, period_end: end, joint_leftover: leftover }, { savings, investment_contributions: contributions });
  const doc = household({
    periods: {
      [NOV]: at(NOV, '2026-11-01', '2026-11-30', { 'Emergency fund': 200.0, Holiday: 0.0 },
        [{ type: 'Index fund', amount: 100.0, source: 'other', date: '05/11/2026', source_pot: '' }], 40.0),
      [DEC]: at(DEC, '2026-12-01', '2026-12-31', { 'Emergency fund': 0.0, Holiday: 25.0 },
        [{ type: 'Index fund', amount: 50.0, source: 'other', date: '05/12/2026', source_pot: '' }], 10.0),
    },
    current: DEC,
  });
  doc.profiles[0].investment_pots = [{ name: 'Index fund', notes: '' }];
  await serverFor(t, { doc });
  const browser = await browserIn(t, 'en-GB');
  const page = await pageFor(t, browser, { hash: '#savings' });
  const pots = page.getByRole('region', { name: 'Savings pots' });
  const row = (name) => pots.getByRole('listitem').filter({ has: page.getByLabel(name, { exact: true }) });
  assert.equal(await page.getByLabel('Emergency fund', { exact: true }).inputValue(), '0.00', 'this period');
  assert.match(await row('Emergency fund').textContent(), /held\s*£200\.00/);
  assert.match(await row('Holiday').textContent(), /held\s*£25\.00/);
  assert.match(await pots.locator('.figure', { hasText: 'Held in your pots' }).textContent(), /£225\.00/);
  assert.match(await page.getByRole('region', { name: 'Investment pots' }).getByRole('listitem').textContent(),
    /Index fund.*this period.*£50\.00.*held.*£150\.00/);

  // In November, nothing from December counts yet.
  await page.getByLabel('Period', { exact: true }).selectOption(NOV);
  await page.waitForFunction(() => document.querySelector('.figure-value') !== null);
  await page.getByRole('region', { name: 'Investment pots' }).getByText(/held.*£100\.00/).waitFor();
  assert.match(await row('Emergency fund').textContent(), /held\s*£200\.00/);
  assert.match(await row('Holiday').textContent(), /held\s*£0\.00/);

  // The joint leftover of the periods before December carries into it.
  await page.getByLabel('Period', { exact: true }).selectOption(DEC);
  await page.goto(page.url().split('#')[0]);
  const joint = page.getByRole('region', { name: 'Joint account' });
  await joint.getByText('Carried from earlier periods').waitFor();
  assert.match(await joint.textContent(), /Leftover in the joint account\s*£10\.00.*Carried from earlier periods\s*£40\.00.*Leftover so far\s*£50\.00/s);
  assert.match(await page.getByRole('region', { name: 'Savings and goals' }).textContent(), /Emergency fund\s*£200\.00.*Holiday\s*£25\.00/s);
});

test('the currency changes in Settings after a preview of how amounts will read', async (t) => {
  const server = await serverFor(t, { doc: household() });
  const browser = await browserIn(t, 'en-GB');
  const page = await pageFor(t, browser, { hash: '#settings' });
  const change = page.getByRole('button', { name: 'Change currency' });
  assert.equal(await change.isDisabled(), true, 'nothing to change yet');
  await page.getByLabel('Household currency').selectOption('SEK');
  assert.match(await page.getByLabel('How amounts will read').textContent(),
    /£1,234\.50 will read SEK\u00a01,234\.50\..*not converted/);
  await change.click();
  const dialog = page.getByRole('dialog');
  await dialog.getByRole('button', { name: 'Change currency' }).click();
  await notice(page, 'Amounts now read in SEK.');
  assert.deepEqual(server.readDoc().currency, { code: 'SEK', symbol: 'kr', name: 'Swedish Krona' });
  await page.goto(page.url().split('#')[0]);
  await page.waitForSelector('main:not(.loading)');
  assert.equal(await page.locator('.figure', { hasText: 'Money in' }).locator('.figure-value').textContent(), 'SEK\u00a02,500.00');
});

test('the Overview keeps money moved to savings, investments and top-ups out of the spending chart', async (t) => {
  const moved = (amount, reason, extra = {}) => ({ category: 'MISC', reason, amount, notes: '', date: '2025-03-04',
    budget_category: '', paid_with_card: '', is_purchase: false, is_topup: false, topup_category: '', topup_amount: 0, ...extra });
  const doc = household({ periods: { [PERIOD]: period(PERIOD, {}, {
    additional_expenses: [
      moved(82.4, 'Weekly shop', { category: 'Food' }),
      moved(500, 'Savings contribution \u2014 Emergency fund'),
      moved(120, 'Investment \u2014 Index fund'),
      moved(60, 'Top-up', { is_topup: true, category: 'Groceries' }),
    ],
  }) } });
  await serverFor(t, { doc });
  const browser = await browserIn(t, 'en-GB');
  const page = await pageFor(t, browser);
  const card = page.getByRole('region', { name: 'Where the money went' });
  const list = card.getByRole('list', { name: 'Money moved, not spent' });
  assert.deepEqual(await list.getByRole('listitem').allTextContents(),
    ['Moved to savings £500.00', 'Investments £120.00', 'Top-ups £60.00']);
  const summary = await card.locator('canvas[role="img"]').getAttribute('aria-label');
  assert.doesNotMatch(summary, /MISC/);
  assert.match(summary, /£82\.40 in all/);
});

test('the Overview shares what is left, less the bills due before the period ends, over the days left', async (t) => {
  const dayAfter = (n) => { const d = new Date(); d.setDate(d.getDate() + n); return d; };
  const form = (d) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  const NOW = 'This period';
  const doc = household({
    periods: { [NOW]: period(NOW, { period_start: form(dayAfter(-3)), period_end: form(dayAfter(9)) }) },
    current: NOW,
  });
  // Left: 2500 in, 920 core and 82.40 other out. A bill due in two days (when
  // that day of the month is not beyond the month's end) counts; Rent is a
  // core expense already.
  const soon = dayAfter(2);
  doc.bill_reminders = [{ name: 'Phone bill', due_day: soon.getDate(), amount: 30.0, category: 'Utilities' },
    { name: 'Rent', due_day: soon.getDate(), amount: 900.0, category: 'Housing' }];
  await serverFor(t, { doc });
  const browser = await browserIn(t, 'en-GB');
  const page = await pageFor(t, browser);
  const card = page.getByRole('region', { name: 'Safe to spend' });
  assert.match(await card.locator('.figure', { hasText: 'Per day' }).textContent(), /£146\.76.*for 10 days/s);
  assert.match(await card.locator('.figure', { hasText: 'Safe to spend' }).textContent(), /£1,467\.60/);
  assert.deepEqual((await card.getByRole('list', { name: 'Bills due before the period ends' }).getByRole('listitem').allTextContents())
    .map((s) => s.replace(/\d+ \w+ \d{4}/, 'DATE')),
  ['Phone bill DATE£30.00', 'Rent DATE, already in your core expenses£900.00']);
  await screenshot(page, 'overview-safe-to-spend');
});
