// Confirmations and failures: failures are announced at once and stay until
// dismissed, so none passes unseen.
import { html } from '../lib.js';
import { dismiss, undo } from '../core/store.js';

export function Notices({ notices }) {
  const errors = notices.filter((n) => n.kind === 'error');
  const others = notices.filter((n) => n.kind !== 'error');
  const item = (n) => html`
    <li class=${`notice notice-${n.kind}`} key=${n.id}>
      <span class="notice-text">${n.text}${n.detail ? html`<span class="notice-detail">${n.detail}</span>` : null}</span>
      ${n.undoable ? html`<button type="button" class="ghost notice-undo" onClick=${() => { dismiss(n.id); undo(); }}>Undo</button>` : null}
      <button type="button" class="icon-button" aria-label="Dismiss message" onClick=${() => dismiss(n.id)}>\u2715</button>
    </li>`;
  return html`
    <div class="notices">
      <ul role="alert" class="notice-list">${errors.map(item)}</ul>
      <ul role="status" class="notice-list">${others.map(item)}</ul>
    </div>`;
}
