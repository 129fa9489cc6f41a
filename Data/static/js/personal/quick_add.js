// An expense added from any screen: the top bar's button, or the key N where
// nothing is being typed, opens the expense form for the active member in a
// dialog, which stays open for the next one until it is closed.
import { html, useState, useEffect } from '../lib.js';
import { useModal } from '../ui/controls.js';
import { typingIn } from '../ui/undo_button.js';
import { ExpenseForm } from './expenses.js';

// Whether a key press asks for the dialog: N alone, outside fields and
// dialogs (a select takes letters to choose its options).
export function opensQuickAdd(e, active) {
  if (e.ctrlKey || e.metaKey || e.altKey || e.repeat) return false;
  if (String(e.key).toLowerCase() !== 'n') return false;
  const el = e.target && e.target.tagName ? e.target : active;
  if (el && (typingIn(el) || el.tagName === 'SELECT' || (el.closest && el.closest('dialog')))) return false;
  return !document.querySelector('dialog[open]');
}

function QuickAddDialog({ view, busy, onClose }) {
  const ref = useModal(true);
  const who = view.profile && view.profile.name ? String(view.profile.name) : view.userName;
  // The amount is where an entry starts.
  useEffect(() => {
    const first = ref.current && ref.current.querySelector('input:enabled');
    if (first) first.focus();
  }, []);
  return html`
    <dialog ref=${ref} class="dialog quick-add" onClose=${onClose} aria-labelledby="quick-add-title">
      <h2 id="quick-add-title">Add an expense${who ? ` for ${who}` : ''}</h2>
      <div class="dialog-body">
        <${ExpenseForm} view=${view} busy=${busy} label=${`Expense for ${who || 'this member'}`} />
      </div>
      <div class="dialog-actions">
        <button type="button" class="ghost" onClick=${onClose}>Close</button>
      </div>
    </dialog>`;
}

export function QuickAdd({ view, busy }) {
  const [open, setOpen] = useState(false);
  const ready = !!(view.period && view.slot);
  useEffect(() => {
    if (!ready) return undefined;
    const onKey = (e) => {
      if (!opensQuickAdd(e, document.activeElement)) return;
      e.preventDefault();
      setOpen(true);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [ready]);
  return html`
    <button type="button" class="secondary quick-add-button" onClick=${() => setOpen(true)} disabled=${!ready}
      aria-keyshortcuts="N" title=${ready ? 'New expense (N)' : 'Choose or make a period first'}>
      <span aria-hidden="true">+ </span>New expense</button>
    ${open && ready ? html`<${QuickAddDialog} view=${view} busy=${busy} onClose=${() => setOpen(false)} />` : null}`;
}
