// Each screen, the first-run wizard and an open confirmation checked by
// axe-core against the WCAG 2.x A and AA rules: names, roles, landmarks,
// heading order and contrast as a screen reader or a low-vision user meets them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { launchBrowser, serverFor, pageFor, screenshot, notice } from './harness.js';
import { household, period, PERIOD } from './fixtures.js';

const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const FEB = '1 February 2025 \u2192 28 February 2025';

// Two periods (so Trends draws its charts), a bill, a goal, a debt and a card:
// every screen shows its lists and charts rather than its empty states.
function fullHousehold() {
  const doc = household({
    periods: {
      [FEB]: period(FEB, { period_start: '2025-02-01', period_end: '2025-02-28' },
        { wage: 2400, debt_snapshots: { Loan: 4300 }, card_snapshots: { Visa: 250.5 } }),
      [PERIOD]: period(),
    },
  });
  doc.bill_reminders = [{ name: 'Water', due_day: 12, amount: 38.5, category: 'Bills' }];
  return doc;
}

const screen = (name, heading) => ({
  name, doc: fullHousehold, hash: `#${name}`,
  ready: async (page) => {
    await page.getByRole('main', { name: heading }).waitFor();
    await page.locator('main.screen .card').first().waitFor();
  },
});

// The same screen with the system set to light, which the page follows.
const lightScreen = (name, heading) => {
  const dark = screen(name, heading);
  return {
    ...dark, name: `${name} in the light theme`,
    ready: async (page) => {
      await page.emulateMedia({ colorScheme: 'light' });
      await page.waitForFunction(() => document.documentElement.dataset.theme === 'light');
      await dark.ready(page);
    },
  };
};

async function addExpense(page) {
  await page.getByLabel('Amount', { exact: true }).fill('4');
  await page.getByLabel('What for').fill('Tea');
  await page.getByRole('button', { name: 'Add expense' }).click();
}

// A bank's CSV picked through "Import statement", its columns asked for.
async function pickStatement(page) {
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByRole('button', { name: 'Import statement' }).click(),
  ]);
  await chooser.setFiles({ name: 'statement.csv', mimeType: 'text/csv', buffer: Buffer.from(
    'Date,Description,Amount\n14/03/2025,CORNER SHOP,-12.50\n15/03/2025,SALARY,2500.00\n15/03/2025,SALARY,2500.00\n'
    + '20/02/2025,RAIL TICKET,-30.00\n02/01/2024,OLD PURCHASE,-5.00\n') });
  await page.getByRole('dialog', { name: 'Which columns hold what?' }).waitFor();
}

async function openImportPreview(page) {
  await pickStatement(page);
  await page.getByRole('dialog', { name: 'Which columns hold what?' }).getByRole('button', { name: 'Preview' }).click();
  await page.getByRole('dialog', { name: 'Import statement' }).getByRole('table').waitFor();
}

const CASES = [
  screen('overview', 'Overview'),
  screen('personal', 'Personal'),
  screen('joint', 'Joint account'),
  screen('savings', 'Savings'),
  screen('liabilities', 'Debts and bills'),
  screen('trends', 'Trends'),
  screen('search', 'Search'),
  screen('household', 'Household'),
  screen('settings', 'Settings'),
  ...[['overview', 'Overview'], ['personal', 'Personal'], ['joint', 'Joint account'], ['savings', 'Savings'],
    ['liabilities', 'Debts and bills'], ['trends', 'Trends'], ['household', 'Household'], ['settings', 'Settings']]
    .map(([name, heading]) => lightScreen(name, heading)),
  {
    name: 'first-run wizard', doc: () => undefined, hash: '',
    ready: (page) => page.getByRole('heading', { name: /Set up your household/ }).waitFor(),
  },
  {
    name: 'the wizard\u2019s last step with its setup refused', doc: () => undefined, hash: '',
    ready: async (page) => {
      await page.route('**/api/setup', (route) => route.fulfill({
        status: 500, contentType: 'application/json', body: '{"error":"The household could not be saved."}' }));
      await page.getByLabel('Your name').fill('Alex');
      const finish = page.getByRole('button', { name: 'Finish setup' });
      while (!(await finish.count())) await page.getByRole('button', { name: 'Next' }).click();
      await finish.click();
      await page.locator('.notice-error').waitFor();
    },
  },
  {
    name: 'a household without a period yet', doc: () => household({ periods: {}, current: '' }), hash: '',
    ready: (page) => page.getByRole('heading', { name: 'Start your first budget period' }).waitFor(),
  },
  {
    name: 'a confirmation notice', doc: fullHousehold, hash: '#personal',
    ready: async (page) => {
      await addExpense(page);
      await notice(page, 'Expense added.');
    },
  },
  {
    // The service refuses the change, as it would a stale or broken one.
    name: 'a failure notice', doc: fullHousehold, hash: '#personal',
    ready: async (page) => {
      await page.route('**/api/personal/expense/add', (route) => route.fulfill({
        status: 500, contentType: 'application/json', body: '{"error":"The household could not be saved."}' }));
      await addExpense(page);
      await page.locator('.notice-error').waitFor();
    },
  },
  {
    name: 'confirmation of an expense delete', doc: fullHousehold, hash: '#personal',
    ready: async (page) => {
      await page.getByRole('button', { name: /^Delete expense Weekly shop/ }).click();
      await page.getByRole('dialog', { name: 'Delete this expense?' }).waitFor();
    },
  },
  {
    name: 'an expense changed in place, its list sorted by amount', doc: fullHousehold, hash: '#personal',
    ready: async (page) => {
      const table = page.getByRole('table', { name: 'Expenses of this period' });
      await table.getByRole('columnheader', { name: 'Amount' }).getByRole('button').click();
      await table.getByRole('row', { name: /Weekly shop/ }).focus();
      await page.keyboard.press('Enter');
      await page.getByLabel('Amount of Weekly shop').waitFor();
    },
  },
  {
    name: 'the expense dialog opened with N', doc: fullHousehold, hash: '#overview',
    ready: async (page) => {
      await page.locator('body').press('n');
      await page.getByRole('dialog', { name: 'Add an expense for Sam' }).waitFor();
    },
  },
  { name: 'the columns of an imported statement', doc: fullHousehold, hash: '#personal', ready: pickStatement },
  { name: 'an imported statement\u2019s preview', doc: fullHousehold, hash: '#personal', ready: openImportPreview },
  {
    name: 'an imported statement\u2019s preview in the light theme', doc: fullHousehold, hash: '#personal',
    ready: async (page) => {
      await page.emulateMedia({ colorScheme: 'light' });
      await openImportPreview(page);
    },
  },
];

// One line per violation: the rule, how much it matters, what it asks for and
// where, enough to find the element without rerunning the test.
function describe(violations) {
  return violations.map((v) => {
    const targets = v.nodes.slice(0, 4).map((n) => n.target.join(' ')).join(' | ');
    const more = v.nodes.length > 4 ? ` (+${v.nodes.length - 4} more)` : '';
    return `${v.id} [${v.impact}] ${v.help}: ${targets}${more}`;
  }).join('\n');
}

for (const c of CASES) {
  test(`axe finds nothing wrong with ${c.name}`, async (t) => {
    await serverFor(t, { doc: c.doc() });
    const page = await pageFor(t, browser, { hash: c.hash });
    await c.ready(page);
    // Charts and notices settle before the check, so it sees what stays.
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    await page.addScriptTag({ path: AXE });
    const violations = await page.evaluate(async () => {
      const result = await window.axe.run(document, {
        runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'] },
        resultTypes: ['violations'],
      });
      return result.violations.map(({ id, impact, help, nodes }) => ({ id, impact, help,
        nodes: nodes.map((n) => ({ target: n.target })) }));
    });
    if (violations.length) await screenshot(page, `a11y-${c.name.replace(/\W+/g, '-')}`);
    assert.equal(violations.length, 0, `\n${describe(violations)}`);
    // The refused request is the browser's own console line; anything else is a fault.
    assert.deepEqual(page.pageErrors.filter((e) => !e.startsWith('Failed to load resource')), []);
  });
}
