// The window's controls, shown only inside the desktop window.
import { html } from '../lib.js';
import { hasWindow, windowControls } from '../core/bridge.js';
import { reportError } from '../core/store.js';

const run = (fn) => () => fn().catch((e) => reportError(new Error(`The window did not respond: ${e && e.message || e}`)));

export function WindowControls() {
  if (!hasWindow()) return null;
  return html`
    <div class="window-controls" role="group" aria-label="Window">
      <button type="button" class="icon-button" aria-label="Minimize window" title="Minimize" onClick=${run(windowControls.minimize)}>\u2013</button>
      <button type="button" class="icon-button" aria-label="Maximize or restore window" title="Maximize or restore" onClick=${run(windowControls.maximizeRestore)}>\u25a1</button>
      <button type="button" class="icon-button" aria-label="Close Velmora" title="Close" onClick=${run(windowControls.close)}>\u2715</button>
    </div>`;
}
