// The user's name and the household's three category lists, each saved through
// the settings operation.
import { html, useState, useRef, useEffect } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { Card, TextField, DeleteButton, ConfirmDialog, Empty, useDraft } from '../ui/controls.js';
import { LISTS, storedList, shownEntries, addName, renameAt, removeAt } from './lists.js';

export function UserName({ view, busy }) {
  const [name, setName, fields] = useDraft(view.userName, (n) => n.trim());
  const changed = name.trim() !== view.userName;
  const save = (e) => {
    e.preventDefault();
    act(() => api.updateConfig({ user_name: name.trim() }), { done: 'Your name is saved.' });
  };
  return html`
    <${Card} title="Name">
      <form ref=${fields} class="settings-name" onSubmit=${save}>
        <${TextField} label="Your name" value=${name} onInput=${(e) => setName(e.currentTarget.value)} autocomplete="given-name"
          hint="Shown where a household member has no name of their own. Members are renamed on the Household screen." />
        <div class="form-actions"><button type="submit" class="primary" disabled=${busy || !changed}>Save name</button></div>
      </form>
    <//>`;
}

// Saves a whole new list under its key.
const saveList = (key, list, done) => act(() => api.updateConfig({ [key]: list }), { done, refreshMeta: true });

function RenameForm({ entry, list, kind, busy, onDone }) {
  const [value, setValue] = useState(entry.name);
  const [error, setError] = useState('');
  const inputRef = useRef(null);
  useEffect(() => { if (inputRef.current) inputRef.current.select(); }, []);
  const submit = async (e) => {
    e.preventDefault();
    const r = renameAt(list, entry.index, value);
    if (r.error) { setError(r.error); return; }
    if (!r.changed) { onDone(); return; }
    if (await saveList(kind.key, r.list, `\u201c${entry.name}\u201d is now \u201c${r.name}\u201d.`)) onDone();
  };
  return html`
    <form class="list-rename" onSubmit=${submit} aria-label=${`Rename ${entry.name}`}
      onKeyDown=${(e) => { if (e.key === 'Escape') { e.preventDefault(); onDone(); } }}>
      <${TextField} label=${`New name for ${entry.name}`} value=${value} inputRef=${inputRef} required
        onInput=${(e) => { setValue(e.currentTarget.value); setError(''); }} />
      <button type="submit" class="secondary small" aria-label=${`Save the rename of ${entry.name}`} disabled=${busy}>Save</button>
      <button type="button" class="ghost small" onClick=${onDone}>Cancel</button>
      ${error ? html`<p class="list-error" role="alert">${error}</p>` : null}
    </form>`;
}

function ListEditor({ kind, config, busy }) {
  const list = storedList(config, kind.key);
  const entries = shownEntries(list);
  const [draft, setDraft] = useState('');
  const [error, setError] = useState('');
  const [renaming, setRenaming] = useState(null);
  const [removing, setRemoving] = useState(null);
  const sectionRef = useRef(null);
  const lower = kind.title.toLowerCase();
  // Back to the entry's Rename button once its form closes, so the keyboard keeps its place.
  const [returnTo, setReturnTo] = useState(null);
  useEffect(() => {
    if (returnTo === null || !sectionRef.current) return;
    const button = sectionRef.current.querySelector(`button[data-rename="${returnTo}"]`);
    if (button) button.focus();
    setReturnTo(null);
  }, [returnTo]);
  const renamed = (index) => { setRenaming(null); setReturnTo(index); };
  const add = async (e) => {
    e.preventDefault();
    const r = addName(list, draft);
    if (r.error) { setError(r.error); return; }
    if (await saveList(kind.key, r.list, `\u201c${r.name}\u201d added to ${lower}.`)) setDraft('');
  };
  const remove = async () => {
    // The list may have changed since the question was asked: the name goes from where it stands now.
    const index = list[removing.index] === removing.name ? removing.index : list.indexOf(removing.name);
    if (index < 0 || await saveList(kind.key, removeAt(list, index), `\u201c${removing.name}\u201d removed from ${lower}.`)) {
      setRemoving(null);
    }
  };
  return html`
    <section class="list-editor" ref=${sectionRef} aria-labelledby=${`${kind.key}-title`}>
      <h3 id=${`${kind.key}-title`}>${kind.title}</h3>
      <p class="field-hint">${kind.hint}</p>
      ${entries.length === 0 ? html`<${Empty}>None yet.<//>` : html`
        <ul class="list-entries" aria-label=${kind.title}>
          ${entries.map((entry) => html`
            <li key=${`${entry.index}:${entry.name}`}>
              ${renaming === entry.index
                ? html`<${RenameForm} entry=${entry} list=${list} kind=${kind} busy=${busy} onDone=${() => renamed(entry.index)} />`
                : html`<span class="list-name">${entry.name}</span>
                  <span class="row-end">
                    <button type="button" class="ghost small" data-rename=${entry.index} aria-label=${`Rename ${kind.singular} ${entry.name}`}
                      disabled=${busy} onClick=${() => setRenaming(entry.index)}>Rename</button>
                    <${DeleteButton} what=${`${kind.singular} ${entry.name}`} disabled=${busy} onClick=${() => setRemoving(entry)} />
                  </span>`}
            </li>`)}
        </ul>`}
      <form class="inline-add" onSubmit=${add} aria-label=${`Add a ${kind.singular}`}>
        <${TextField} label=${`New ${kind.singular}`} value=${draft}
          onInput=${(e) => { setDraft(e.currentTarget.value); setError(''); }} />
        <button type="submit" class="secondary" disabled=${busy || !draft.trim()}>Add</button>
      </form>
      ${error ? html`<p class="list-error" role="alert">${error}</p>` : null}
      ${removing ? html`<${ConfirmDialog} open=${true} title=${`Remove \u201c${removing.name}\u201d?`} confirmLabel="Remove"
        busy=${busy} onClose=${() => setRemoving(null)} onConfirm=${remove}>
        <p>\u201c${removing.name}\u201d goes from the ${lower}, ${kind.gone}.</p>
        <p>${kind.kept}</p>
      <//>` : null}
    </section>`;
}

export function CategoryLists({ view, busy }) {
  const config = view.doc.config;
  return html`
    <${Card} title="Categories">
      <p class="field-hint">Changes here shape the periods you create from now on. Periods that already exist keep the
        names they were made with.</p>
      <div class="list-editors">
        ${LISTS.map((kind) => html`<${ListEditor} key=${kind.key} kind=${kind} config=${config} busy=${busy} />`)}
      </div>
    <//>`;
}
