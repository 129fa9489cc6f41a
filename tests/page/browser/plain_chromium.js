// Debian's Chromium driven through its DevTools pipe with the Page and Runtime
// domains alone. Playwright records the network, which keeps a copy of every
// answer's body and so about doubles the time the page takes to receive the
// 6.7 MB household; a user's browser records nothing, and neither does this.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { CHROMIUM, CHROMIUM_FLAGS } from './harness.js';

export async function launchPlainChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-plain-chromium-'));
  const child = spawn(CHROMIUM, [...CHROMIUM_FLAGS, '--window-size=1280,800', '--remote-debugging-pipe',
    `--user-data-dir=${profile}`, 'about:blank'],
  { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
  const toBrowser = child.stdio[3];
  const fromBrowser = child.stdio[4];
  let nextId = 1;
  const waiting = new Map();
  let pending = Buffer.alloc(0);
  let ended = null;
  const fail = (error) => {
    ended = error;
    for (const { reject } of waiting.values()) reject(error);
    waiting.clear();
  };
  child.once('exit', (code) => fail(new Error(`Chromium ended (status ${code})`)));
  // Messages are JSON texts, each ended by a NUL byte.
  fromBrowser.on('data', (chunk) => {
    pending = Buffer.concat([pending, chunk]);
    for (let end = pending.indexOf(0); end >= 0; end = pending.indexOf(0)) {
      const message = JSON.parse(pending.subarray(0, end).toString('utf8'));
      pending = pending.subarray(end + 1);
      const call = message.id !== undefined && waiting.get(message.id);
      if (!call) continue;
      waiting.delete(message.id);
      if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
      else call.resolve(message.result);
    }
  });
  const send = (method, params = {}, sessionId = undefined) => new Promise((resolve, reject) => {
    if (ended) { reject(ended); return; }
    const id = nextId++;
    waiting.set(id, { resolve, reject, method });
    toBrowser.write(`${JSON.stringify({ id, method, params, sessionId })}\0`);
  });

  const { targetInfos } = await send('Target.getTargets');
  const tab = targetInfos.find((t) => t.type === 'page');
  if (!tab) throw new Error('Chromium opened no page');
  const { sessionId } = await send('Target.attachToTarget', { targetId: tab.targetId, flatten: true });

  return {
    async goto(url) {
      await send('Page.navigate', { url }, sessionId);
    },
    // The value of a script run in the page; a promise is awaited.
    async evaluate(expression) {
      const { result, exceptionDetails } = await send('Runtime.evaluate',
        { expression, awaitPromise: true, returnByValue: true }, sessionId);
      if (exceptionDetails) {
        const detail = exceptionDetails.exception && exceptionDetails.exception.description;
        throw new Error(`in the page: ${detail || exceptionDetails.text}`);
      }
      return result.value;
    },
    // Closed the way a user closes it, so that its helper processes are done
    // with the profile folder before it goes.
    async close() {
      if (!ended) {
        const gone = new Promise((resolve) => child.once('exit', resolve));
        send('Browser.close').catch(() => {});
        const late = setTimeout(() => child.kill('SIGKILL'), 10000);
        await gone;
        clearTimeout(late);
      }
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    },
  };
}
