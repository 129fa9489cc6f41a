// Throwaway: screenshots of every screen, both themes, two sizes.
import fs from 'node:fs';
import { launchBrowser, startServer, ORIGIN } from './harness.js';
import { household } from './fixtures.js';
const which = process.argv[2] || 'small';
const doc = which === 'heavy' ? JSON.parse(fs.readFileSync('/tmp/heavy.json', 'utf8')) : household();
const out = `/tmp/shots-${which}`;
fs.mkdirSync(out, { recursive: true });
const server = await startServer({ doc });
const browser = await launchBrowser();
const SCREENS = (process.env.SCREENS || 'overview,personal,joint,savings,liabilities,trends,household,settings,search').split(',');
try {
  for (const theme of ['dark', 'light']) {
    for (const [w, h] of [[1440, 900], [1024, 700]]) {
      const page = await browser.context.newPage();
      await page.emulateMedia({ colorScheme: theme });
      await page.setViewportSize({ width: w, height: h });
      for (const s of SCREENS) {
        await page.goto(`${ORIGIN}/#${s}`);
        await page.locator('main.screen .card').first().waitFor({ timeout: 20000 });
        await page.waitForTimeout(400);
        await page.screenshot({ path: `${out}/${s}-${theme}-${w}.png`, fullPage: false });
      }
      await page.close();
    }
  }
} finally { await browser.close(); server.stop(); }
