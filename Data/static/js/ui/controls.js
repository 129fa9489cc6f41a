// Shared controls: every input has a visible label, every action is a real
// button, dialogs are native modal dialogs, so the keyboard reaches everything.
import { html, useEffect, useRef, useState, useId } from '../lib.js';
import { money } from '../core/format.js';
import { amountProblem } from '../core/numbers.js';
import { getState } from '../core/store.js';
import { followStored, typingIn } from './draft.js';

// An editable copy of a stored value. After any change of the household the
// copy shows what is stored, unless the user is typing in it (see draft.js).
// valueOf gives what is compared: an amount's number, not its text. The third
// value is a ref for the element that holds the copy's controls.
export function useDraft(stored, valueOf = (v) => v) {
  const [draft, setDraft] = useState(stored);
  const fields = useRef(null);
  const key = JSON.stringify(valueOf(stored));
  const { revision } = getState();
  const seen = useRef({ key, stored, revision });
  useEffect(() => {
    const last = seen.current;
    if (last.key === key && last.revision === revision) return;
    seen.current = { key, stored, revision };
    const same = (a, b) => JSON.stringify(valueOf(a)) === JSON.stringify(valueOf(b));
    const typing = typingIn(fields.current, document.activeElement);
    setDraft((d) => followStored({ draft: d, before: last.stored, stored, typing, same }));
  }, [key, revision]);
  return [draft, setDraft, fields];
}

// A form's values with a setter per field and a reset to the initial values.
export function useForm(initial) {
  const [values, setValues] = useState(initial);
  const field = (key) => (e) => {
    const t = e.currentTarget;
    const v = t.type === 'checkbox' ? t.checked : t.value;
    setValues((old) => ({ ...old, [key]: v }));
  };
  const reset = (keep = {}) => setValues({ ...initial, ...keep });
  return [values, field, reset, setValues];
}

export function Card({ title, id, actions, children, className = '' }) {
  const headingId = useId();
  return html`
    <section class=${`card ${className}`} id=${id} aria-labelledby=${headingId}>
      <header class="card-head">
        <h2 id=${headingId}>${title}</h2>
        ${actions ? html`<div class="card-actions">${actions}</div>` : null}
      </header>
      ${children}
    </section>`;
}

export function Money({ value, symbol, className = '' }) {
  return html`<span class=${`money ${className}`}>${money(value, symbol)}</span>`;
}

// Fields name their control through for/id, so a control's name is its label
// alone (not a hint, a currency symbol or an option's text).
export function TextField({ label, value, onInput, type = 'text', required, placeholder, hint, inputRef, ...rest }) {
  const id = useId();
  return html`
    <div class="field">
      <label class="field-label" for=${id}>${label}</label>
      <input id=${id} type=${type} value=${value} onInput=${onInput} required=${required} placeholder=${placeholder}
        ref=${inputRef} aria-describedby=${hint ? `${id}-hint` : undefined} ...${rest} />
      ${hint ? html`<span class="field-hint" id=${`${id}-hint`}>${hint}</span>` : null}
    </div>`;
}

// An amount is typed into a text field and read by readAmount, not by a number
// input, whose reading differs from engine to engine. A text that does not
// read is named under the field and keeps its form from being sent.
export function AmountField({ label, value, onInput, required, symbol = '', inputRef, min, ...rest }) {
  const id = useId();
  const own = useRef(null);
  const problem = amountProblem(value, { min });
  useEffect(() => { if (own.current) own.current.setCustomValidity(problem); }, [problem]);
  const attach = (el) => {
    own.current = el;
    if (typeof inputRef === 'function') inputRef(el);
    else if (inputRef) inputRef.current = el;
  };
  const described = [rest['aria-describedby'], problem ? `${id}-error` : ''].filter(Boolean).join(' ') || undefined;
  return html`
    <div class="field">
      <label class="field-label" for=${id}>${label}</label>
      <span class="amount-input">
        ${symbol ? html`<span class="amount-symbol" aria-hidden="true">${symbol}</span>` : null}
        <input id=${id} type="text" inputmode="decimal" autocomplete="off" spellcheck="false"
          class=${symbol ? '' : 'no-symbol'} value=${value} onInput=${onInput} required=${required} ref=${attach}
          ...${rest} aria-invalid=${problem ? 'true' : undefined} aria-describedby=${described} />
      </span>
      ${problem ? html`<span class="field-error" id=${`${id}-error`}>${problem}</span>` : null}
    </div>`;
}

// options: [{value, label}] or plain texts.
// The label names the select by its id: wrapped, the options' texts would join its name.
export function SelectField({ label, value, onChange, options, className = '', ...rest }) {
  const id = useId();
  return html`
    <div class=${`field ${className}`}>
      <label class="field-label" for=${id}>${label}</label>
      <select id=${id} value=${value} onChange=${onChange} ...${rest}>
        ${options.map((o) => {
          const opt = typeof o === 'object' ? o : { value: o, label: o };
          return html`<option value=${opt.value} selected=${opt.value === value}>${opt.label}</option>`;
        })}
      </select>
    </div>`;
}

export function TextArea({ label, value, onInput, rows = 3, ...rest }) {
  const id = useId();
  return html`
    <div class="field">
      <label class="field-label" for=${id}>${label}</label>
      <textarea id=${id} rows=${rows} value=${value} onInput=${onInput} ...${rest}></textarea>
    </div>`;
}

// A note next to controls that a locked period refuses; they point at it
// through aria-describedby.
export function LockNote({ id, children }) {
  return html`<p class="lock-note" id=${id}>
    <svg class="lock-icon" viewBox="0 0 16 16" aria-hidden="true" focusable="false">
      <rect x="3" y="7" width="10" height="7" rx="1.5" fill="currentColor" />
      <path d="M5.5 7V5a2.5 2.5 0 0 1 5 0v2" fill="none" stroke="currentColor" stroke-width="1.6" />
    </svg>${children}</p>`;
}

export function Empty({ children }) {
  return html`<p class="empty">${children}</p>`;
}

// A ref for a <dialog> that is shown as a modal while open is true.
export function useModal(open) {
  const ref = useRef(null);
  const opener = useRef(null);
  useEffect(() => {
    const d = ref.current;
    if (!d) return;
    if (open && !d.open) {
      const from = document.activeElement;
      opener.current = { from, area: from && from.closest ? from.closest('section, [role="group"]') : null };
      d.showModal();
    }
    if (!open && d.open) d.close();
  }, [open]);
  // Most dialogs are taken away rather than closed, which leaves focus
  // nowhere: it goes back to the control that opened the dialog or, when that
  // went with what the dialog deleted, to the first control of its card.
  useEffect(() => () => {
    const { from, area } = opener.current || {};
    const lost = !document.activeElement || document.activeElement === document.body;
    if (!lost || !from || !from.focus) return;
    if (from.isConnected) { from.focus(); return; }
    if (area && area.isConnected) {
      const first = area.querySelector('input:enabled, select:enabled, textarea:enabled, button:enabled, a[href]');
      if (first) first.focus();
    }
  }, []);
  return ref;
}

// A modal dialog asking to confirm; Escape or Cancel closes it.
export function ConfirmDialog({ open, title, children, confirmLabel, onConfirm, onClose, danger = true, busy }) {
  const ref = useModal(open);
  return html`
    <dialog ref=${ref} class="dialog" onClose=${() => open && onClose()} aria-label=${title}>
      <form method="dialog" onSubmit=${(e) => { e.preventDefault(); onConfirm(); }}>
        <h2>${title}</h2>
        <div class="dialog-body">${children}</div>
        <div class="dialog-actions">
          <button type="button" class="ghost" onClick=${onClose}>Cancel</button>
          <button type="submit" class=${danger ? 'danger' : 'primary'} disabled=${busy}>${confirmLabel}</button>
        </div>
      </form>
    </dialog>`;
}

// A modal dialog holding a form of its own.
export function FormDialog({ open, title, children, submitLabel, onSubmit, onClose, busy }) {
  const ref = useModal(open);
  return html`
    <dialog ref=${ref} class="dialog" onClose=${() => open && onClose()} aria-label=${title}>
      <form onSubmit=${(e) => { e.preventDefault(); onSubmit(); }}>
        <h2>${title}</h2>
        <div class="dialog-body">${children}</div>
        <div class="dialog-actions">
          <button type="button" class="ghost" onClick=${onClose}>Cancel</button>
          <button type="submit" class="primary" disabled=${busy}>${submitLabel}</button>
        </div>
      </form>
    </dialog>`;
}

// A small delete button whose accessible name says what goes.
export function DeleteButton({ what, onClick, disabled }) {
  return html`<button type="button" class="icon-button danger-text" aria-label=${`Delete ${what}`}
    title=${`Delete ${what}`} onClick=${onClick} disabled=${disabled}>\u2715</button>`;
}

// A delete button that first says what will go and asks to confirm; the
// children describe what goes. onConfirm gives true when the delete was done.
export function ConfirmDelete({ what, title, confirmLabel = 'Delete', busy, disabled, onConfirm, children }) {
  const [open, setOpen] = useState(false);
  const confirm = async () => {
    if (await onConfirm()) setOpen(false);
  };
  return html`
    <${DeleteButton} what=${what} disabled=${disabled || busy} onClick=${() => setOpen(true)} />
    ${open ? html`<${ConfirmDialog} open=${true} title=${title} confirmLabel=${confirmLabel} busy=${busy}
      onClose=${() => setOpen(false)} onConfirm=${confirm}>${children}<//>` : null}`;
}
