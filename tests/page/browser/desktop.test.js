// The page in the desktop window: the real velmora of this build under Xvfb,
// whose title follows the current period through the window bridge.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { BUILD, portTaken, screenshotDir } from './harness.js';
import { household, period } from './fixtures.js';

const VELMORA = path.join(BUILD, 'velmora');
const has = (tool) => { try { execFileSync('which', [tool], { stdio: 'ignore' }); return true; } catch { return false; } };
const missing = !fs.existsSync(VELMORA) ? 'build/velmora was not built'
  : !has('xvfb-run') || !has('xdotool') ? 'xvfb-run or xdotool is not installed' : false;

test('the desktop window shows the page with its charts, and its title follows the current period', { skip: missing }, async (t) => {
  assert.equal(await portTaken(), false, 'port 5050 must be free: the window would show another Velmora');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-desktop-'));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  fs.copyFileSync(VELMORA, path.join(folder, 'velmora'));
  fs.chmodSync(path.join(folder, 'velmora'), 0o755);
  fs.cpSync(path.join(BUILD, 'Data'), path.join(folder, 'Data'), { recursive: true });
  // A period name of its own, so the title can only come from this copy's page.
  const name = `Desktop check ${randomBytes(4).toString('hex')}`;
  fs.writeFileSync(path.join(folder, 'velmora_data.json'),
    JSON.stringify(household({ periods: { [name]: period(name) }, current: name })));

  // Inside one virtual display: start the window, wait for the title that only
  // the page's bridge call can give, print it, photograph the screen once the
  // charts had time to draw, close the window.
  const shot = path.join(screenshotDir(), 'desktop-overview.png');
  fs.rmSync(shot, { force: true });
  const script = `./velmora & app=$!
    for i in $(seq 1 80); do
      w=$(xdotool search --name 'Desktop check' 2>/dev/null | head -n1)
      if [ -n "$w" ]; then xdotool getwindowname "$w"; sleep 3; import -window root "$SHOT"; kill $app; wait $app; exit 0; fi
      sleep 0.25
    done
    echo "no window titled with the period; windows:"; xdotool search --name '.' getwindowname %@ 2>/dev/null
    kill $app; wait $app; exit 1`;
  const child = spawn('xvfb-run', ['-a', '-s', '-screen 0 1440x900x24', 'sh', '-c', script],
    { cwd: folder, stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, SHOT: shot } });
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { out += d; });
  const status = await new Promise((resolve) => child.once('exit', resolve));
  assert.equal(status, 0, out);
  assert.match(out, new RegExp(`^Velmora \u2014 ${name}$`, 'm'));
  assert.ok(fs.statSync(shot).size > 0, 'the screen was photographed');
});
