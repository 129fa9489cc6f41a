// The light theme: it follows the system's setting until the user picks one
// in Settings, and the pick outlasts a reload.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, serverFor, pageFor, screenshot } from './harness.js';
import { household } from './fixtures.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const shown = (page) => page.evaluate(() => ({
  theme: document.documentElement.dataset.theme,
  background: getComputedStyle(document.body).backgroundColor,
}));
const LIGHT = 'rgb(244, 245, 249)';
const DARK = 'rgb(15, 17, 23)';

test('the theme follows the system until one is chosen in Settings, and the choice stays', async (t) => {
  await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#settings' });
  const choices = page.getByRole('group', { name: 'Theme' });
  assert.equal(await choices.getByLabel('Follow the system').isChecked(), true);
  assert.deepEqual(await shown(page), { theme: 'dark', background: DARK });

  // The system turns light while the page is open.
  await page.emulateMedia({ colorScheme: 'light' });
  await page.waitForFunction(() => document.documentElement.dataset.theme === 'light');
  assert.deepEqual(await shown(page), { theme: 'light', background: LIGHT });

  // Dark chosen: the system's light no longer counts, before or after a reload.
  await choices.getByLabel('Dark').check();
  assert.deepEqual(await shown(page), { theme: 'dark', background: DARK });
  await page.reload();
  await page.getByRole('group', { name: 'Theme' }).waitFor();
  assert.deepEqual(await shown(page), { theme: 'dark', background: DARK });
  assert.equal(await page.getByRole('group', { name: 'Theme' }).getByLabel('Dark').isChecked(), true);

  // Light chosen with the system dark; charts are drawn in its colours.
  await page.emulateMedia({ colorScheme: 'dark' });
  await page.getByRole('group', { name: 'Theme' }).getByLabel('Light').check();
  assert.deepEqual(await shown(page), { theme: 'light', background: LIGHT });
  await page.goto(page.url().replace(/#.*$/, '#overview'));
  await page.locator('main.screen canvas').first().waitFor();
  await screenshot(page, 'theme-light-overview');
  assert.deepEqual(page.pageErrors, []);
  // The choice lives in this file's own browser profile, gone with it.
});
