// Undo in the top bar, and Ctrl+Z (or Cmd+Z) where no text is being edited:
// takes back the latest change the page made, one at a time.
import { html, useEffect } from '../lib.js';
import { undo } from '../core/store.js';

const editing = (el) => el && (el.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(el.tagName));

export function UndoButton({ label, busy }) {
  useEffect(() => {
    const onKey = (e) => {
      if ((e.ctrlKey || e.metaKey) && !e.shiftKey && !e.altKey && e.key.toLowerCase() === 'z' && !editing(e.target)) {
        e.preventDefault();
        undo();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
  const name = label ? `Undo: ${label.replace(/\.$/, '')}` : 'Nothing to undo';
  return html`<button type="button" class="ghost undo-button" onClick=${undo} disabled=${!label || busy}
    aria-label=${name} title=${`${name} (Ctrl+Z)`}>\u21B6<span class="undo-word"> Undo</span></button>`;
}
