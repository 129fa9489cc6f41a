// Undo and redo in the top bar, each naming the change it would take back or
// bring again, and Ctrl+Z (or Cmd+Z) to undo, Ctrl+Shift+Z or Ctrl+Y to redo,
// where no text is being typed: a text field keeps its own undo.
import { html, useEffect } from '../lib.js';
import { undo, redo } from '../core/store.js';
import { changeLabel } from '../core/changes.js';

const TEXT_INPUTS = /^(text|search|email|url|tel|password|number|date|datetime-local|month|week|time)$/;

// Whether the focus is in a field that takes typing.
export function typingIn(el) {
  if (!el) return false;
  if (el.isContentEditable || el.tagName === 'TEXTAREA') return true;
  return el.tagName === 'INPUT' && TEXT_INPUTS.test((el.type || 'text').toLowerCase());
}

// Which step a key press asks for: 'undo', 'redo' or null.
export function stepForKey(e) {
  if (!(e.ctrlKey || e.metaKey) || e.altKey) return null;
  const key = String(e.key).toLowerCase();
  if (key === 'z') return e.shiftKey ? 'redo' : 'undo';
  if (key === 'y' && !e.shiftKey) return 'redo';
  return null;
}

export function UndoButtons({ journal, busy }) {
  useEffect(() => {
    const onKey = (e) => {
      const which = stepForKey(e);
      if (!which || typingIn(e.target)) return;
      e.preventDefault();
      if (which === 'undo') undo(); else redo();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
  const back = journal && journal.undo;
  const again = journal && journal.redo;
  const undoName = back ? `Undo: ${changeLabel(back.route)}` : 'Nothing to undo';
  const redoName = again ? `Redo: ${changeLabel(again.route)}` : 'Nothing to redo';
  return html`
    <span class="undo-buttons">
      <button type="button" class="ghost undo-button" onClick=${undo} disabled=${!back || busy}
        aria-label=${undoName} title=${`${undoName} (Ctrl+Z)`}>\u21B6<span class="undo-word"> Undo</span></button>
      <button type="button" class="ghost undo-button" onClick=${redo} disabled=${!again || busy}
        aria-label=${redoName} title=${`${redoName} (Ctrl+Shift+Z)`}>\u21B7<span class="undo-word"> Redo</span></button>
    </span>`;
}
