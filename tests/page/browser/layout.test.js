// Every screen at the smallest and largest window sizes: nothing runs off the
// side, and every control has a name a person (or a screen reader) can find.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, serverFor, pageFor, screenshot } from './harness.js';
import { household } from './fixtures.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const SIZES = [[1024, 700], [1280, 800], [1920, 1080]];
const SCREENS = ['overview', 'personal', 'joint', 'savings', 'liabilities', 'trends', 'household', 'settings'];

// Controls without a label or accessible name, described for the failure message.
function unnamedControls() {
  const named = (el) => {
    if (el.getAttribute('aria-label') || el.getAttribute('aria-labelledby')) return true;
    if (el.labels && [...el.labels].some((l) => l.textContent.trim())) return true;
    return el.tagName === 'BUTTON' && el.textContent.trim() !== '';
  };
  return [...document.querySelectorAll('input, select, textarea, button')]
    .filter((el) => !named(el)).map((el) => el.outerHTML.slice(0, 120));
}

test('each screen fits from 1024x700 to 1920x1080 and names every control', async (t) => {
  await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser);
  const overflow = () => page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  await page.locator('canvas').first().waitFor();
  for (const [width, height] of SIZES) {
    await page.setViewportSize({ width, height });
    // At once too: charts drawn for the wider window are redrawn a moment later.
    const resized = await overflow();
    assert.ok(resized <= 0, `the window made ${width}x${height} runs ${resized}px off the side before it settles`);
    for (const screen of SCREENS) {
      await page.goto(`http://127.0.0.1:5050/#${screen}`);
      await page.getByRole('navigation', { name: 'Screens' }).waitFor();
      await page.locator('main.screen .card').first().waitFor();
      const off = await overflow();
      assert.ok(off <= 0, `${screen} at ${width}x${height} runs ${off}px off the side`);
      assert.deepEqual(await page.evaluate(unnamedControls), [], `${screen} at ${width}x${height}`);
      if (width !== 1280) await screenshot(page, `size-${width}x${height}-${screen}`);
    }
  }
  assert.deepEqual(page.pageErrors, []);
});

test('the screens are reached and worked by keyboard', async (t) => {
  await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser);
  await page.keyboard.press('Tab');
  // The navigation comes first; Enter on a tab opens its screen.
  let name = '';
  for (let i = 0; i < 6 && name !== 'Joint account'; i++) {
    name = await page.evaluate(() => document.activeElement.textContent.trim());
    if (name !== 'Joint account') await page.keyboard.press('Tab');
  }
  assert.equal(name, 'Joint account');
  await page.keyboard.press('Enter');
  await page.getByRole('heading', { name: 'Allocations and shares' }).waitFor();
  // A dialog takes the keyboard and Escape closes it.
  await page.getByRole('button', { name: 'Delete period' }).focus();
  await page.keyboard.press('Enter');
  await page.getByRole('dialog').waitFor();
  assert.equal(await page.evaluate(() => !!document.activeElement.closest('dialog')), true);
  await page.keyboard.press('Escape');
  await page.getByRole('dialog').waitFor({ state: 'hidden' });
});
