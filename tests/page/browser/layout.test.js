// Every screen at the smallest and largest window sizes: nothing runs off the
// side, and every control has a name a person (or a screen reader) can find.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { launchBrowser, serverFor, pageFor, screenshot, notice, ORIGIN, REPO } from './harness.js';
import { household, period } from './fixtures.js';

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
    // The search has no tab: it is reached from the period bar.
    for (const screen of [...SCREENS, 'search']) {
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

test('the frame stands while the household is on its way, and the screen fills in when it arrives', async (t) => {
  await serverFor(t, { doc: household() });
  const page = await browser.context.newPage();
  t.after(() => page.close());
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route('**/api/view', async (route) => { await held; await route.fallback(); });
  await page.goto(`${ORIGIN}/#personal`);
  await page.getByRole('navigation', { name: 'Screens' }).getByRole('link', { name: 'Personal' }).waitFor();
  await page.locator('main.loading', { hasText: 'Loading your household\u2026' }).waitFor();
  assert.equal(await page.getByLabel('Period', { exact: true }).isDisabled(), true);
  assert.deepEqual(await page.evaluate(unnamedControls), []);
  await screenshot(page, 'frame-before-household');
  release();
  await page.getByRole('button', { name: 'Add expense' }).waitFor();
  assert.equal(await page.locator('main.loading').count(), 0);
});

test('the screens and their changes ask for the view, and the whole household only where a feature needs it', async (t) => {
  await serverFor(t, { doc: household() });
  const page = await browser.context.newPage();
  t.after(() => page.close());
  const whole = [];
  page.on('request', (r) => { if (/\/api\/(data|document)$/.test(new URL(r.url()).pathname)) whole.push(new URL(r.url()).pathname); });
  await page.goto(`${ORIGIN}/#personal`);
  await page.getByLabel('Amount', { exact: true }).fill('4');
  await page.getByLabel('What for').fill('Tea');
  await page.getByRole('button', { name: 'Add expense' }).click();
  await notice(page, 'Expense added.');
  for (const screen of SCREENS) {
    await page.locator(`nav a[href="#${screen}"]`).click();
    await page.locator('main.screen .card').first().waitFor();
  }
  assert.deepEqual(whole, []);
  const [download] = await Promise.all([page.waitForEvent('download'),
    page.getByRole('button', { name: 'Download a backup' }).click()]);
  await download.delete();
  assert.deepEqual(whole, ['/api/document']);
});

// The build installs the page as one bundled script; the checkout's own Data
// folder, served as it is, must still work as plain modules.
test('the page loads as one bundled script from the build, and as plain modules from a checkout', async (t) => {
  for (const [from, dataFrom] of [['build', undefined], ['checkout', path.join(REPO, 'Data')]]) {
    const server = await serverFor(t, { doc: household(), dataFrom });
    const page = await browser.context.newPage();
    const scripts = [];
    page.on('request', (r) => { if (r.resourceType() === 'script') scripts.push(new URL(r.url()).pathname); });
    await page.goto(`${ORIGIN}/#personal`);
    await page.getByRole('button', { name: 'Add expense' }).waitFor();
    await page.getByLabel('Amount', { exact: true }).fill('4');
    await page.getByLabel('What for').fill('Tea');
    await page.getByRole('button', { name: 'Add expense' }).click();
    await notice(page, 'Expense added.');
    const bundled = scripts.filter((s) => s.startsWith('/static/js/')).length === 1;
    assert.equal(bundled, from === 'build', `${from}: ${scripts.join(', ')}`);
    await page.close();
    await server.stop();
  }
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

test('the first key stop skips to the screen, and each Save button says what it saves', async (t) => {
  await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#joint' });
  await page.keyboard.press('Tab');
  const skip = page.getByRole('link', { name: 'Skip to the screen' });
  assert.equal(await skip.evaluate((el) => el === document.activeElement), true);
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.activeElement.matches('main.screen')), true);
  assert.equal(new URL(page.url()).hash, '#joint', 'the screen shown stays');

  for (const screen of SCREENS) {
    await page.locator(`nav a[href="#${screen}"]`).click();
    await page.locator('main.screen .card').first().waitFor();
    const saves = await page.locator('main.screen button').evaluateAll((buttons) => buttons
      .map((b) => b.getAttribute('aria-label') || b.textContent.trim()).filter((n) => /^Save\b/.test(n)));
    assert.deepEqual(saves.filter((n, i) => saves.indexOf(n) !== i), [], `${screen}: ${saves.join(' | ')}`);
    assert.ok(!saves.includes('Save'), `${screen}: a button called just Save`);
  }
});

test('a screen switch starts at the top of the new screen', async (t) => {
  await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  await page.setViewportSize({ width: 1280, height: 700 });
  await page.locator('main.screen .card').first().waitFor();
  await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
  assert.ok(await page.evaluate(() => window.scrollY) > 200, 'the fixture scrolls');
  await page.getByRole('link', { name: 'Savings' }).click();
  await page.getByRole('main', { name: 'Savings' }).waitFor();
  await page.waitForFunction(() => window.scrollY === 0, null, { timeout: 2000 });
});

test('a locked period\u2019s whole name shows at 1440 px and on a small window', async (t) => {
  // the longest month names
  const name = '30 September 2025 \u2192 29 December 2025';
  const locked = period(name, { period_start: '2025-09-30', period_end: '2025-12-29', locked: true });
  await serverFor(t, { doc: household({ periods: { [name]: locked }, current: name }) });
  const page = await pageFor(t, browser);
  const select = page.getByLabel('Period', { exact: true });
  for (const [width, height] of [[1440, 900], [1024, 700]]) {
    await page.setViewportSize({ width, height });
    await page.getByText('Locked', { exact: true }).waitFor();
    // the select is at least as wide as its chosen option's text needs
    const { needed, given } = await select.evaluate((el) => {
      const probe = document.createElement('span');
      probe.style.cssText = `font: ${getComputedStyle(el).font}; white-space: pre; position: absolute; visibility: hidden`;
      probe.textContent = el.options[el.selectedIndex].text;
      document.body.append(probe);
      const width = probe.getBoundingClientRect().width;
      probe.remove();
      const cs = getComputedStyle(el);
      const inner = el.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight);
      return { needed: Math.ceil(width), given: Math.floor(inner) };
    });
    assert.ok(given >= needed, `at ${width} px the period list gives ${given} px to a name that needs ${needed}`);
    await screenshot(page, `period-locked-${width}`);
  }
});

// Controls whose middle lies in the window below the sticky header but is
// covered by something else, described for the failure message.
function coveredControls() {
  const top = document.querySelector('header.topbar').getBoundingClientRect().bottom;
  return [...document.querySelectorAll('main button, main input, main select, main textarea')].filter((el) => {
    const r = el.getBoundingClientRect();
    const x = r.left + r.width / 2;
    const y = r.top + r.height / 2;
    if (!el.checkVisibility() || r.width === 0 || y <= top || y >= window.innerHeight || x <= 0 || x >= window.innerWidth) return false;
    const hit = document.elementFromPoint(x, y);
    return !(hit && (hit === el || el.contains(hit) || (el.labels && [...el.labels].some((l) => l.contains(hit)))));
  }).map((el) => {
    const r = el.getBoundingClientRect();
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return `${el.outerHTML.slice(0, 80)} under ${hit ? hit.outerHTML.slice(0, 80) : 'nothing'}`;
  });
}

test('messages cover no control, and a later success clears an error', async (t) => {
  await serverFor(t, { doc: household() });
  const page = await pageFor(t, browser, { hash: '#personal' });
  await page.setViewportSize({ width: 1280, height: 700 });
  await page.getByLabel('New budget category').fill('groceries');
  await page.getByRole('button', { name: 'Add budget category' }).click();
  const refused = await notice(page, 'There is already a budget category with that name.');
  for (const y of [0, 400, 100000]) {
    await page.evaluate((to) => window.scrollTo(0, to), y);
    assert.deepEqual(await page.evaluate(coveredControls), [], `scrolled to ${y}`);
  }
  await screenshot(page, 'notice-error');

  await page.getByLabel('Income description').fill('Sold bike');
  await page.getByLabel('Income amount').fill('40');
  await page.getByRole('button', { name: 'Add income' }).click();
  await notice(page, 'Income added.');
  await refused.waitFor({ state: 'detached', timeout: 2000 });
  assert.equal(await page.locator('.notice-error').count(), 0, 'the error went with the success');
});

// The window's own buttons only where nothing else draws them: a stand-in
// bridge says whether the window has a title bar.
test('the page draws window buttons only for a window without a title bar of its own', async (t) => {
  await serverFor(t, { doc: household() });
  for (const [titleBar, shown] of [[true, false], [false, true], [undefined, false]]) {
    const page = await browser.context.newPage();
    t.after(() => page.close());
    await page.addInitScript((bar) => {
      window.minimized = 0;
      const bridge = { minimize: async () => { window.minimized += 1; }, maximize_restore: async () => {},
        close: async () => {}, set_title: async () => {} };
      // An older window without the question is taken to have its frame.
      if (bar !== null) bridge.has_title_bar = async () => bar;
      window.velmora = Object.freeze(bridge);
    }, titleBar === undefined ? null : titleBar);
    await page.goto(`${ORIGIN}/#overview`);
    await page.locator('main.screen .card').first().waitFor();
    const controls = page.getByRole('group', { name: 'Window' });
    if (shown) {
      await controls.waitFor();
      await controls.getByRole('button', { name: 'Minimize window' }).click();
      await page.waitForFunction(() => window.minimized === 1);
      // The buttons share the screens' row without pushing it off the side.
      for (const width of [1024, 1280]) {
        await page.setViewportSize({ width, height: 700 });
        assert.equal(await page.evaluate(() => document.documentElement.scrollWidth - innerWidth), 0, `at ${width}`);
      }
    } else {
      // Give the bridge's answer time to arrive before looking.
      await page.evaluate(() => new Promise((r) => setTimeout(r, 200)));
      assert.equal(await controls.count(), 0, `title bar ${titleBar}`);
    }
  }
});
