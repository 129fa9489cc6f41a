// Confirmations and failures: failures are announced at once and stay until
// dismissed or until a later action succeeds, so none passes unseen and none
// outlives what it was about. Docked in the header, they take room of their
// own and never cover a control.
import { html, useEffect } from '../lib.js';
import { dismiss, undo } from '../core/store.js';

// The errors that a later confirmation has made stale: notices are numbered in
// the order they came, so an error older than the newest confirmation is done with.
export function staleErrors(notices) {
  let latest = -Infinity;
  for (const n of notices) if (n.kind !== 'error' && n.id > latest) latest = n.id;
  return notices.filter((n) => n.kind === 'error' && n.id < latest).map((n) => n.id);
}

export function Notices({ notices, docked = false }) {
  const stale = staleErrors(notices);
  useEffect(() => { for (const id of stale) dismiss(id); }, [stale.join(',')]);
  const errors = notices.filter((n) => n.kind === 'error' && !stale.includes(n.id));
  const others = notices.filter((n) => n.kind !== 'error');
  const item = (n) => html`
    <li class=${`notice notice-${n.kind}`} key=${n.id}>
      <span class="notice-text">${n.text}${n.detail ? html`<span class="notice-detail">${n.detail}</span>` : null}</span>
      ${n.undoable ? html`<button type="button" class="ghost notice-undo" onClick=${() => { dismiss(n.id); undo(); }}>Undo</button>` : null}
      <button type="button" class="icon-button" aria-label="Dismiss message" onClick=${() => dismiss(n.id)}>\u2715</button>
    </li>`;
  // The live regions stand before anything is said in them (a screen reader
  // announces only what changes inside a region it already knows), and hold a
  // list rather than being one: a list's own role stays for its items.
  return html`
    <div class=${docked ? 'notices docked' : 'notices'}>
      <div role="alert" class="notice-region"><ul class="notice-list">${errors.map(item)}</ul></div>
      <div role="status" class="notice-region"><ul class="notice-list">${others.map(item)}</ul></div>
    </div>`;
}
