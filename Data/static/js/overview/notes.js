// The current period's notes, kept while typing and saved on request.
import { html } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { Card, TextArea, useDraft } from '../ui/controls.js';

export function PeriodNotes({ view, busy }) {
  const stored = typeof view.period.notes === 'string' ? view.period.notes : '';
  const [text, setText, fields] = useDraft(stored);
  const changed = text !== stored;
  const save = (e) => {
    e.preventDefault();
    act(() => api.updateNotes(text), { done: 'Notes saved.' });
  };
  return html`
    <${Card} title="Notes">
      <form ref=${fields} onSubmit=${save} class="notes-form">
        <${TextArea} label="Notes on this period" value=${text} rows=${4}
          onInput=${(e) => setText(e.currentTarget.value)} />
        <div class="form-actions">
          ${changed ? html`<span class="field-hint">Not saved yet</span>` : null}
          <button type="submit" class="secondary" disabled=${busy || !changed}>Save notes</button>
        </div>
      </form>
    <//>`;
}
