// The window's controls, shown only inside a desktop window that has no
// title bar of its own (one on a display without a window manager, say).
import { html, useState, useEffect } from '../lib.js';
import { hasWindow, windowControls, windowHasTitleBar } from '../core/bridge.js';
import { reportError } from '../core/store.js';

const run = (fn) => () => fn().catch((e) => reportError(new Error(`The window did not respond: ${e && e.message || e}`)));

export function WindowControls() {
  const [framed, setFramed] = useState(true);
  useEffect(() => {
    if (!hasWindow()) return undefined;
    let live = true;
    const ask = () => windowHasTitleBar().then((v) => { if (live) setFramed(v); });
    ask();
    // A window manager can start or stop while the window is open.
    window.addEventListener('focus', ask);
    return () => { live = false; window.removeEventListener('focus', ask); };
  }, []);
  if (!hasWindow() || framed) return null;
  return html`
    <div class="window-controls" role="group" aria-label="Window">
      <button type="button" class="icon-button" aria-label="Minimize window" title="Minimize" onClick=${run(windowControls.minimize)}>\u2013</button>
      <button type="button" class="icon-button" aria-label="Maximize or restore window" title="Maximize or restore" onClick=${run(windowControls.maximizeRestore)}>\u25a1</button>
      <button type="button" class="icon-button" aria-label="Close Velmora" title="Close" onClick=${run(windowControls.close)}>\u2715</button>
    </div>`;
}
