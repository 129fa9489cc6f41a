// Debts, cards, the mortgage and bill reminders: payments down to a paid-off
// debt, a card payment, a mortgage saved and remortgaged, a bill with its next
// due date, deletes after their confirmation, and a refusal in plain words.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { launchBrowser, serverFor, pageFor, screenshot, notice, post } from './harness.js';
import { household, PERIOD } from './fixtures.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const pad = (n) => String(n).padStart(2, '0');
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const daysIn = (y, m) => new Date(y, m, 0).getDate(); // m is 1-based

// Today as the service's payments write it.
function todaySlash() {
  const d = new Date();
  return `${pad(d.getDate())}/${pad(d.getMonth() + 1)}/${d.getFullYear()}`;
}

// When a bill due on day `due` next falls due: this month's day (held to the
// month's length) when it lies after today, else next month's.
function nextDue(due, now = new Date()) {
  let y = now.getFullYear();
  let m = now.getMonth() + 1;
  let candidate = new Date(y, m - 1, Math.min(due, daysIn(y, m)));
  const start = new Date(y, m - 1, now.getDate());
  if (candidate <= start) {
    if (m === 12) { y += 1; m = 1; } else m += 1;
    candidate = new Date(y, m - 1, Math.min(due, daysIn(y, m)));
  }
  const days = Math.round((candidate - start) / 86400000);
  return { text: `${candidate.getDate()} ${MONTHS[candidate.getMonth()]} ${candidate.getFullYear()}`, days };
}

const profileOf = (doc) => doc.profiles[0];
const slotOf = (doc) => doc.periods[PERIOD].profiles['0'];

// The fixture's household with a few more figures to show.
function liabilitiesHousehold() {
  const doc = household();
  profileOf(doc).debts.push({ name: 'Car', type: 'Car Finance', original_balance: 9000.0, current_balance: 0.0, apr: 4.59,
    min_payment: 210.0, status: 'Paid Off', payments: [{ date: '01/02/2025', amount: 1200.0, note: 'last one' }] });
  profileOf(doc).cards.push({ name: 'Store', type: 'Store Card', balance: 900.0, limit: 1000.0, status: 'Active',
    payments: [], notes: 'closing soon' });
  doc.bill_reminders = [{ name: 'Water', due_day: 12, amount: 38.5, category: 'Bills' }];
  return doc;
}

test('a debt paid in two steps ends "Paid Off", with its history', async (t) => {
  const server = await serverFor(t, { doc: liabilitiesHousehold() });
  const page = await pageFor(t, browser, { hash: '#liabilities' });
  const loan = page.getByRole('row', { name: /^Loan/ });
  assert.match(await loan.textContent(), /£4,000\.00.*£5,000\.00.*6\.9%.*£150\.00.*Active/);
  // A debt already paid off takes no payment and is left out of the count.
  assert.ok(await page.getByRole('button', { name: 'Pay Car' }).isDisabled());
  const glance = page.locator('.glance');
  await glance.getByText('1 debt, 1 paid off', { exact: true }).waitFor();
  await screenshot(page, 'liabilities');

  await page.getByRole('button', { name: 'Pay Loan' }).click();
  let dialog = page.getByRole('dialog', { name: 'Pay Loan' });
  await dialog.getByLabel('Payment amount').fill('1000');
  await dialog.getByLabel('Payment note').fill('bonus');
  assert.match(await dialog.textContent(), /Balance after this payment£3,000\.00/);
  await dialog.getByRole('button', { name: 'Make payment' }).click();
  await notice(page, 'Payment of £1,000.00 made to Loan.');
  assert.match(await loan.textContent(), /£3,000\.00.*Active/);

  await page.getByRole('button', { name: 'Pay Loan' }).click();
  dialog = page.getByRole('dialog', { name: 'Pay Loan' });
  await dialog.getByLabel('Payment amount').fill('3200');
  await dialog.getByText('This pays the debt off: it will be marked Paid Off.').waitFor();
  await dialog.getByText('This is more than the balance').waitFor();
  await screenshot(page, 'liabilities-pay');
  await dialog.getByRole('button', { name: 'Make payment' }).click();
  await notice(page, 'Payment of £3,200.00 made to Loan.');
  await loan.getByText('Paid Off', { exact: true }).waitFor();
  assert.match(await loan.textContent(), /£0\.00/);
  assert.ok(await page.getByRole('button', { name: 'Pay Loan' }).isDisabled(), 'nothing more to pay');
  await glance.getByText('0 debts, 2 paid off', { exact: true }).waitFor();

  await page.getByRole('button', { name: 'Payment history of Loan' }).click();
  const history = page.getByRole('table', { name: 'Payments to Loan, newest first' });
  const rows = await history.getByRole('row').allTextContents();
  const [d, m, y] = todaySlash().split('/').map(Number);
  const shown = `${d} ${MONTHS[m - 1]} ${y}`;
  assert.deepEqual(rows.slice(1), [`${shown}£3,200.00\u2014`, `${shown}£1,000.00bonus`]);
  await screenshot(page, 'liabilities-history');

  const doc = server.readDoc();
  const debt = profileOf(doc).debts[0];
  assert.equal(debt.current_balance, 0);
  assert.equal(debt.status, 'Paid Off');
  assert.deepEqual(debt.payments, [
    { date: todaySlash(), amount: 1000, note: 'bonus' },
    { date: todaySlash(), amount: 3200, note: '' },
  ]);
  assert.equal(slotOf(doc).debt_snapshots.Loan, 0);
});

test('a card is added, shows its utilisation, and a payment lowers it', async (t) => {
  const server = await serverFor(t, { doc: liabilitiesHousehold() });
  const page = await pageFor(t, browser, { hash: '#liabilities' });
  const store = page.getByRole('row', { name: /^Store/ });
  assert.equal(await store.locator('.util-over').textContent(), '90% high');

  const form = page.getByRole('form', { name: 'Add a card' });
  await form.getByLabel('Card name').fill('Amex');
  await form.getByLabel('Card balance').fill('600');
  await form.getByLabel('Credit limit').fill('1000');
  await form.getByRole('button', { name: 'Add card' }).click();
  await notice(page, 'Card \u201cAmex\u201d added.');
  const amex = page.getByRole('row', { name: /^Amex/ });
  assert.equal(await amex.locator('.util-warn').textContent(), '60% rising');

  await page.getByRole('button', { name: 'Pay Amex' }).click();
  const dialog = page.getByRole('dialog', { name: 'Pay Amex' });
  await dialog.getByLabel('Payment amount').fill('250.25');
  await dialog.getByRole('button', { name: 'Make payment' }).click();
  await notice(page, 'Payment of £250.25 made to Amex.');
  assert.match(await amex.textContent(), /£349\.75.*£1,000\.00.*35%.*Active/);
  assert.equal(await amex.locator('.util-ok').count(), 1);
  await screenshot(page, 'liabilities-cards');

  const doc = server.readDoc();
  const card = profileOf(doc).cards[2];
  assert.deepEqual(card, { name: 'Amex', type: 'Credit Card', balance: 349.75, limit: 1000, status: 'Active',
    payments: [{ date: todaySlash(), amount: 250.25, note: '', is_purchase: false }], notes: '' });
  assert.equal(slotOf(doc).card_snapshots.Amex, 349.75);
});

test('a mortgage is saved, its balance updated, then remortgaged into the rate history', async (t) => {
  const server = await serverFor(t, { doc: liabilitiesHousehold() });
  const page = await pageFor(t, browser, { hash: '#liabilities' });
  await page.getByRole('button', { name: 'Add mortgage' }).click();
  let dialog = page.getByRole('dialog', { name: 'Add the mortgage' });
  await dialog.getByLabel('Property value').fill('300000');
  await dialog.getByLabel('Original loan').fill('250000');
  await dialog.getByLabel('Balance owed').fill('200000');
  await dialog.getByLabel('Interest rate (%)').fill('4.5');
  await dialog.getByLabel('Monthly payment').fill('900');
  await dialog.getByLabel('Remaining term (months)').fill('240');
  await dialog.getByLabel('Paid through core expense').selectOption('Rent');
  await dialog.getByRole('button', { name: 'Save mortgage' }).click();
  await notice(page, 'Mortgage saved.');
  const figures = page.locator('.mortgage-figures');
  assert.match(await figures.textContent(), /Loan-to-value66\.7%Interest rate4\.5%Monthly payment£900\.00Remaining term240 months20 years/);

  let m = server.readDoc().mortgage;
  assert.deepEqual(Object.keys(m), ['property_value', 'original_loan', 'current_balance', 'interest_rate', 'monthly_payment',
    'remaining_term', 'linked_core_expense', 'rate_history', 'created']);
  assert.deepEqual({ ...m, created: undefined }, { property_value: 300000, original_loan: 250000, current_balance: 200000,
    interest_rate: 4.5, monthly_payment: 900, remaining_term: 240, linked_core_expense: 'Rent', rate_history: [], created: undefined });
  const created = m.created;

  await page.getByRole('button', { name: 'Update figures' }).click();
  dialog = page.getByRole('dialog', { name: 'Update the mortgage figures' });
  await dialog.getByLabel('Balance owed').fill('255000');
  await dialog.getByRole('button', { name: 'Save changes' }).click();
  await notice(page, 'Mortgage figures updated.');
  assert.equal(await figures.locator('.util-warn').textContent(), '85% rising');

  await page.getByRole('button', { name: 'Remortgage', exact: true }).click();
  dialog = page.getByRole('dialog', { name: 'Remortgage' });
  await dialog.getByText('The current terms \u2014 4.5%, £900.00 a month').waitFor();
  await dialog.getByLabel('New interest rate (%)').fill('3.9');
  await dialog.getByLabel('New monthly payment').fill('850');
  await dialog.getByLabel('New remaining term (months)').fill('228');
  await dialog.getByLabel('Remortgage note').fill('5-year fix');
  await screenshot(page, 'liabilities-remortgage');
  await dialog.getByRole('button', { name: 'Remortgage' }).click();
  await notice(page, 'Remortgaged');
  const history = page.getByRole('table', { name: 'Earlier terms, the latest change first' });
  const [d, mo, y] = todaySlash().split('/').map(Number);
  // The note is about the new terms: beside them, not beside those that ended.
  const today = `${d} ${MONTHS[mo - 1]} ${y}`;
  assert.equal(await history.getByRole('row').nth(1).textContent(), `the start${today}4.5%£900.00240 months\u2014`);
  assert.match(await figures.textContent(), /Interest rate3\.9%Monthly payment£850\.00Remaining term228 months19 years/);
  assert.match(await figures.textContent(), new RegExp(`These terms since${today}5-year fix`));
  await screenshot(page, 'liabilities-mortgage');

  m = server.readDoc().mortgage;
  assert.equal(m.created, created);
  assert.deepEqual([m.interest_rate, m.monthly_payment, m.remaining_term, m.current_balance], [3.9, 850, 228, 255000]);
  assert.deepEqual(m.rate_history, [{ date: todaySlash(), interest_rate: 4.5, monthly_payment: 900, remaining_term: 240,
    note: '5-year fix' }]);
});

test('a bill is listed by its next due date, soonest first', async (t) => {
  const server = await serverFor(t, { doc: liabilitiesHousehold() });
  const page = await pageFor(t, browser, { hash: '#liabilities' });
  const upcoming = page.getByRole('region', { name: 'Upcoming bills' });
  await upcoming.getByText('Water').waitFor();

  // Due today: the listing gives next month's date, never today's.
  const due = new Date().getDate();
  const form = page.getByRole('form', { name: 'Add a bill reminder' });
  await form.getByLabel('Bill name').fill('Council tax');
  await form.getByLabel('Due day of the month').fill(String(due));
  await form.getByLabel('Bill amount').fill('142.5');
  await form.getByLabel('Bill category').fill('Bills');
  await form.getByRole('button', { name: 'Add bill' }).click();
  await notice(page, 'Bill \u201cCouncil tax\u201d added.');
  assert.deepEqual(server.readDoc().bill_reminders.at(-1), { name: 'Council tax', due_day: due, amount: 142.5, category: 'Bills' });

  const expected = [['Water', nextDue(12)], ['Council tax', nextDue(due)]]
    .sort((a, b) => a[1].days - b[1].days);
  await upcoming.getByText('Council tax').waitFor();
  const items = await upcoming.getByRole('listitem').allTextContents();
  assert.equal(items.length, 2);
  expected.forEach(([name, when], i) => {
    assert.ok(items[i].includes(name), `${name} is at ${i}: ${items}`);
    assert.ok(items[i].includes(when.text), `${name} falls due on ${when.text}: ${items[i]}`);
  });
  assert.match(items[expected.findIndex(([n]) => n === 'Council tax')], /£142\.50/);
  await screenshot(page, 'liabilities-bills');

  // The overview lists the same bills in the same order.
  await page.getByRole('link', { name: 'Overview' }).click();
  const onOverview = page.getByRole('region', { name: 'Upcoming bills' });
  await onOverview.getByText('Council tax').waitFor();
  assert.deepEqual(await onOverview.getByRole('listitem').allTextContents(), items);
  await screenshot(page, 'overview-bills');
});

test('deletes say what goes, and happen only once confirmed', async (t) => {
  const server = await serverFor(t, { doc: liabilitiesHousehold() });
  const page = await pageFor(t, browser, { hash: '#liabilities' });
  const before = fs.readFileSync(server.dataFile);

  await page.getByRole('button', { name: 'Delete debt Car' }).click();
  let dialog = page.getByRole('dialog', { name: 'Delete the debt \u201cCar\u201d?' });
  assert.match(await dialog.textContent(), /Car \(Car Finance\), balance £0\.00\..*its payment history: 1 payment/);
  await screenshot(page, 'liabilities-delete');
  await dialog.getByRole('button', { name: 'Cancel' }).click();
  await dialog.waitFor({ state: 'hidden' });
  assert.deepEqual(fs.readFileSync(server.dataFile), before, 'cancel changes nothing');

  await page.getByRole('button', { name: 'Delete debt Car' }).click();
  await dialog.getByRole('button', { name: 'Delete debt' }).click();
  await notice(page, 'Debt \u201cCar\u201d deleted.');
  assert.equal(await page.getByRole('row', { name: /^Car/ }).count(), 0);
  let doc = server.readDoc();
  assert.deepEqual(profileOf(doc).debts.map((d) => d.name), ['Loan']);

  await page.getByRole('button', { name: 'Delete bill Water' }).click();
  dialog = page.getByRole('dialog', { name: 'Delete the bill \u201cWater\u201d?' });
  assert.match(await dialog.textContent(), /£38\.50 due the 12th of each month goes/);
  assert.doesNotMatch(await dialog.textContent(), /cannot be undone/, 'undo takes a delete back');
  await dialog.getByRole('button', { name: 'Delete bill' }).click();
  await notice(page, 'Bill \u201cWater\u201d deleted.');
  await page.getByRole('region', { name: 'Upcoming bills' }).getByText('No bill reminders yet.').waitFor();
  doc = server.readDoc();
  assert.deepEqual(doc.bill_reminders, []);
});

test('paying a card deleted meanwhile is refused in plain words and changes nothing', async (t) => {
  const server = await serverFor(t, { doc: liabilitiesHousehold() });
  const page = await pageFor(t, browser, { hash: '#liabilities' });
  await page.getByRole('row', { name: /^Store/ }).waitFor();
  // Another window deletes the last card while this one still shows it.
  assert.equal((await post('/api/card/delete', { index: 1 })).status, 200);
  const before = fs.readFileSync(server.dataFile);

  await page.getByRole('button', { name: 'Pay Store' }).click();
  const dialog = page.getByRole('dialog', { name: 'Pay Store' });
  await dialog.getByLabel('Payment amount').fill('100');
  await dialog.getByRole('button', { name: 'Make payment' }).click();
  const shown = await notice(page, 'That card no longer exists.');
  assert.match(await shown.textContent(), /\u201cNot found\u201d/);
  await dialog.waitFor({ state: 'hidden' });
  assert.equal(await page.getByRole('row', { name: /^Store/ }).count(), 0, 'the screen caught up');
  await screenshot(page, 'liabilities-refusal');
  assert.deepEqual(fs.readFileSync(server.dataFile), before);
});

test('a bill whose due day names no date stops the listing, which says so until that bill goes', async (t) => {
  const doc = liabilitiesHousehold();
  doc.bill_reminders.push({ name: 'Broken', due_day: 0, amount: 5.0, category: '' });
  const server = await serverFor(t, { doc });
  const page = await pageFor(t, browser, { hash: '#liabilities' });
  const upcoming = page.getByRole('region', { name: 'Upcoming bills' });
  await upcoming.getByRole('alert').getByText('while \u201cBroken\u201d has a due day that is no day of the month').waitFor();
  assert.match(await page.getByRole('row').filter({ hasText: 'Broken' }).textContent(), /Broken.*no day of the month/);

  await page.getByRole('button', { name: 'Delete bill Broken' }).click();
  await page.getByRole('dialog').getByRole('button', { name: 'Delete bill' }).click();
  await notice(page, 'Bill \u201cBroken\u201d deleted.');
  await upcoming.getByText(nextDue(12).text).waitFor();
  assert.equal(await upcoming.getByRole('alert').count(), 0);
  assert.deepEqual(server.readDoc().bill_reminders.map((b) => b.name), ['Water']);
});
