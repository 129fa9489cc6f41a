// A bank statement imported as a user does it: picked through the file
// chooser, its columns confirmed once, its lines checked and one category
// changed, then added in one change that one undo takes back. The screenshots
// show the preview at two window sizes in both themes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { launchBrowser, serverFor, pageFor, screenshot, notice, post } from './harness.js';
import { household, period, PERIOD } from './fixtures.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const FEB = '1 February 2025 \u2192 28 February 2025';

// March is current; February holds the statement's first line.
function twoPeriods() {
  return household({
    periods: {
      [FEB]: period(FEB, { period_start: '2025-02-01', period_end: '2025-02-28' }),
      [PERIOD]: period(),
    },
  });
}

// A UK bank's export: days past the 12th, so the dates read one way only.
const STATEMENT = [
  'Date,Description,Amount',
  '20/02/2025,RAIL TICKET,-30.00',
  '14/03/2025,CORNER SHOP,-12.50',
  '15/03/2025,SALARY ACME LTD,2500.00',
  '17/03/2025,CINEMA CITY,-9.00',
  '',
].join('\r\n');

// Picks a file through the chooser that "Import statement" opens.
async function pickStatement(page, name, text, mimeType = 'text/csv') {
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByRole('button', { name: 'Import statement' }).click(),
  ]);
  await chooser.setFiles({ name, mimeType, buffer: Buffer.from(text) });
}

const previewDialog = (page) => page.getByRole('dialog', { name: 'Import statement' });

// A Velmora of two periods showing the screen at hash, with the preview of
// text open, its guessed columns taken as they are.
async function openPreview(t, hash, text = STATEMENT) {
  const server = await serverFor(t, { doc: twoPeriods() });
  const page = await pageFor(t, browser, { hash });
  await pickStatement(page, 'statement.csv', text);
  await page.getByRole('dialog', { name: 'Which columns hold what?' }).getByRole('button', { name: 'Preview' }).click();
  const dialog = previewDialog(page);
  await dialog.getByRole('table').waitFor();
  return { server, page, dialog };
}

const expenses = (doc, name = PERIOD) => doc.periods[name].profiles['0'].additional_expenses;

test('a statement is previewed, corrected, imported in one change and taken back by one undo', async (t) => {
  const server = await serverFor(t, { doc: twoPeriods() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  const original = fs.readFileSync(server.dataFile);

  await pickStatement(page, 'statement.csv', STATEMENT);
  // First time with these columns: asked once, with the columns Velmora guessed.
  const columns = page.getByRole('dialog', { name: 'Which columns hold what?' });
  await columns.waitFor();
  assert.equal(await columns.getByLabel('Date', { exact: true }).inputValue(), 'Date');
  assert.equal(await columns.getByLabel('Amount (money out and in)').inputValue(), 'Amount');
  assert.equal(await columns.getByLabel('Description').inputValue(), 'Description');
  await columns.getByRole('button', { name: 'Preview' }).click();

  const dialog = previewDialog(page);
  await dialog.getByRole('button', { name: 'Import 4 transactions' }).waitFor();
  // Every line is listed, the one dated in February marked with its period.
  for (const text of ['RAIL TICKET', 'CORNER SHOP', 'SALARY ACME LTD', 'CINEMA CITY']) {
    await dialog.getByRole('row', { name: new RegExp(text) }).waitFor();
  }
  await dialog.getByRole('row', { name: /RAIL TICKET/ }).getByText(`In ${FEB}`).waitFor();
  assert.equal(await dialog.getByLabel('Kind of SALARY ACME LTD on 15 Mar 2025').inputValue(), 'income');

  const category = dialog.getByLabel('Category of CORNER SHOP on 14 Mar 2025');
  await category.selectOption('Fun');
  await dialog.getByRole('checkbox', { name: /^Import CINEMA CITY/ }).uncheck();
  await dialog.getByRole('button', { name: 'Import 3 transactions' }).click();
  await notice(page, 'Statement imported: 3 transactions added and 1 left out.');
  assert.equal(await dialog.count(), 0, 'the dialog closes once the lines are added');

  const doc = server.readDoc();
  const march = expenses(doc).map((e) => [e.reason, e.category, e.amount, e.date]);
  assert.deepEqual(march.filter(([reason]) => reason !== 'Weekly shop'), [['CORNER SHOP', 'Fun', 12.5, '2025-03-14']]);
  assert.deepEqual(expenses(doc, FEB).map((e) => [e.reason, e.amount, e.date]).filter(([r]) => r === 'RAIL TICKET'),
    [['RAIL TICKET', 30, '2025-02-20']]);
  assert.deepEqual(doc.periods[PERIOD].profiles['0'].additional_incomes.map((i) => [i.description, i.amount]),
    [['SALARY ACME LTD', 2500]]);
  await page.getByRole('row', { name: /CORNER SHOP/ }).waitFor();

  // The same file again: its columns are remembered and its lines known.
  await pickStatement(page, 'statement.csv', STATEMENT);
  await dialog.waitFor();
  assert.equal(await page.getByRole('dialog', { name: 'Which columns hold what?' }).count(), 0);
  await dialog.getByRole('row', { name: /CORNER SHOP/ }).getByText('Already in the household').waitFor();
  assert.equal(await dialog.getByRole('checkbox', { name: /^Import CORNER SHOP/ }).isChecked(), false);
  // Only the line left out last time is offered.
  await dialog.getByRole('button', { name: 'Import 1 transaction' }).waitFor();
  // Escape closes it, and the keyboard is back where it started.
  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'detached' });
  assert.equal(await page.evaluate(() => document.activeElement.textContent.trim()), 'Import statement');

  await page.getByRole('button', { name: 'Undo: importing a statement' }).click();
  await notice(page, 'Undone: importing a statement');
  assert.deepEqual(fs.readFileSync(server.dataFile), original, 'the household as it was, byte for byte');
  assert.equal(await page.getByRole('row', { name: /CORNER SHOP/ }).count(), 0);
  assert.deepEqual(page.pageErrors, []);
});

test('a file Velmora cannot read is refused in its words, and nothing is written', async (t) => {
  const server = await serverFor(t, { doc: twoPeriods() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  const original = fs.readFileSync(server.dataFile);
  await pickStatement(page, 'cut.ofx', 'OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n'
    + '<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>2025', 'application/x-ofx');
  const failure = page.locator('.notice-error');
  await failure.waitFor();
  assert.match(await failure.textContent(), /\S/);
  assert.equal(await previewDialog(page).count(), 0);
  assert.deepEqual(fs.readFileSync(server.dataFile), original);
});

test('an import whose period went meanwhile is refused in the dialog, and nothing is added', async (t) => {
  const { server, page, dialog } = await openPreview(t, '#personal');
  await dialog.getByRole('row', { name: /RAIL TICKET/ }).getByText(`In ${FEB}`).waitFor();
  // Another window deletes February while the preview is open.
  assert.equal((await post('/api/period/delete', { name: FEB })).status, 200);
  const before = fs.readFileSync(server.dataFile);
  await dialog.getByRole('button', { name: 'Import 4 transactions' }).click();
  const refusal = dialog.getByRole('alert');
  await refusal.waitFor();
  assert.match(await refusal.textContent(), /1 February 2025/);
  await screenshot(page, 'import-refused');
  assert.deepEqual(fs.readFileSync(server.dataFile), before, 'all or nothing');
  // The screen now knows the period has gone: its line is left out, the rest can go.
  await dialog.getByRole('row', { name: /RAIL TICKET/ }).getByText('Its period no longer exists.').waitFor();
  await dialog.getByRole('button', { name: 'Import 3 transactions' }).click();
  await notice(page, 'Statement imported: 3 transactions added and 1 left out.');
});

// A card's statement in OFX 1.02 (SGML, tags left open): two purchases and a payment.
const CARD_STATEMENT = ['OFXHEADER:100', 'DATA:OFXSGML', 'VERSION:102', 'SECURITY:NONE', 'ENCODING:USASCII',
  'CHARSET:1252', 'COMPRESSION:NONE', 'OLDFILEUID:NONE', 'NEWFILEUID:NONE', '',
  '<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20250320<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>',
  '<CREDITCARDMSGSRSV1><CCSTMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>',
  '<CCSTMTRS><CURDEF>GBP<CCACCTFROM><ACCTID>4000123412341234</CCACCTFROM>',
  '<BANKTRANLIST><DTSTART>20250301<DTEND>20250320',
  '<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20250310<TRNAMT>-42.10<FITID>CC-1<NAME>BOOKSHOP</STMTTRN>',
  '<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20250312<TRNAMT>-7.90<FITID>CC-2<NAME>CAFE</STMTTRN>',
  '<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20250315<TRNAMT>100.00<FITID>CC-3<NAME>PAYMENT THANK YOU</STMTTRN>',
  '</BANKTRANLIST><LEDGERBAL><BALAMT>-50.00<DTASOF>20250320</LEDGERBAL></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>',
  ''].join('\r\n');

test('a card\u2019s statement becomes purchases on the card chosen, which raise its balance', async (t) => {
  const server = await serverFor(t, { doc: twoPeriods() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  await pickStatement(page, 'card.ofx', CARD_STATEMENT, 'application/x-ofx');
  const dialog = previewDialog(page);
  // No columns to ask for: an OFX says what each field is.
  await dialog.getByText('A credit card statement: choose its card.').waitFor();
  await dialog.getByLabel('Paid with card').selectOption('Visa');
  assert.equal(await dialog.getByLabel('Kind of BOOKSHOP on 10 Mar 2025').inputValue(), 'card_purchase');
  const payment = dialog.getByRole('row', { name: /PAYMENT THANK YOU/ });
  await payment.getByText('Money into a card is a payment or refund, not an income.').waitFor();
  assert.equal(await payment.getByRole('checkbox').isChecked(), false);
  await dialog.getByRole('button', { name: 'Import 2 transactions' }).click();
  await notice(page, 'Statement imported: 2 transactions added and 1 left out.');
  const doc = server.readDoc();
  assert.deepEqual(expenses(doc).filter((e) => e.paid_with_card === 'Visa').map((e) => [e.reason, e.amount]),
    [['BOOKSHOP', 42.1], ['CAFE', 7.9]]);
  assert.equal(doc.profiles[0].cards[0].balance, 150);
  assert.deepEqual(doc.periods[PERIOD].profiles['0'].additional_incomes, []);
});

test('the joint account imports its spending and leaves money in out unless ticked', async (t) => {
  const { server, page, dialog } = await openPreview(t, '#joint');
  const salary = dialog.getByRole('row', { name: /SALARY ACME LTD/ });
  await salary.getByText(/not joint spending/).waitFor();
  assert.equal(await salary.getByRole('checkbox').isChecked(), false);
  await dialog.getByLabel('Category of CORNER SHOP on 14 Mar 2025').selectOption('Groceries');
  await dialog.getByLabel('Category of CINEMA CITY on 17 Mar 2025').selectOption('Bills');
  await dialog.getByRole('checkbox', { name: /^Import RAIL TICKET/ }).uncheck();
  await dialog.getByRole('button', { name: 'Import 2 transactions' }).click();
  await notice(page, 'Statement imported: 2 transactions added and 2 left out.');
  const joint = server.readDoc().periods[PERIOD].joint_transactions.map((j) => [j.reason, j.category, j.amount, j.date]);
  assert.deepEqual(joint.filter(([r]) => r !== 'Electricity'),
    [['CORNER SHOP', 'Groceries', 12.5, '14/03/2025'], ['CINEMA CITY', 'Bills', 9, '17/03/2025']]);
});

test('the preview reads at a large and a small window, in both themes', async (t) => {
  const many = [STATEMENT.trimEnd(), '17/03/2025,CINEMA CITY,-9.00',
    '18/03/2025,A VERY LONG MERCHANT NAME THAT A BANK PRINTS IN FULL WITH ITS BRANCH AND TOWN,-64.99',
    '02/01/2025,OLD PURCHASE,-5.00', ''].join('\r\n');
  const { page, dialog } = await openPreview(t, '#personal', many);
  await dialog.getByText('Twice in this file').waitFor();
  for (const scheme of ['dark', 'light']) {
    await page.emulateMedia({ colorScheme: scheme });
    await page.waitForFunction((s) => document.documentElement.dataset.theme === s, scheme);
    for (const [width, height] of [[1440, 900], [1024, 700]]) {
      await page.setViewportSize({ width, height });
      // The actions stay in the window, however long the list.
      const box = await dialog.getByRole('button', { name: /^Import \d+ transaction/ }).boundingBox();
      assert.ok(box && box.y + box.height <= height, `the import button is in the ${width}\u00d7${height} window`);
      await screenshot(page, `import-preview-${width}-${scheme}`);
    }
  }
});
