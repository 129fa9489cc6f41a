// One table for every list of entries: columns sorted by their header's
// button, a filter that narrows as it is typed with the total of what is
// shown, and rows changed in place. A row is a key stop: Enter (or a click)
// turns its cells into fields, Enter saves only what changed, Escape leaves
// it as it was, and either way the keyboard is back on the row.
// Columns are described in model/entry_table.js; besides, a column may have
// cell(record) to draw its value, num for figures and rowHeader for the
// column that names the row.
import { html, useState, useRef, useEffect, useId, useMemo, Fragment } from '../lib.js';
import { money, dateOrder, typedDate, readTypedDate } from '../core/format.js';
import { notify } from '../core/store.js';
import { sortRows, filterRows, totalOf, editForm, editBody } from '../model/entry_table.js';
import { textOf } from '../model/values.js';
import { Empty } from './controls.js';

const ARROW = { ascending: '\u25b2', descending: '\u25bc' };
// A click on these inside a row does what they do, not an edit.
const OWN_CONTROLS = 'button, a, input, select, textarea, summary, label, form, dialog';

function nextDirection(sort, column) {
  if (!sort || sort.id !== column.id) return column.sort === 'text' ? 'ascending' : 'descending';
  return sort.direction === 'ascending' ? 'descending' : 'ascending';
}

function SortHeader({ column, sort, onSort }) {
  const cls = [column.num ? 'num' : '', 'sortable'].filter(Boolean).join(' ');
  if (!column.sort) return html`<th scope="col" class=${column.num ? 'num' : ''}>${column.head}</th>`;
  const current = sort && sort.id === column.id ? sort.direction : null;
  return html`
    <th scope="col" class=${cls} aria-sort=${current || undefined}>
      <button type="button" class="sort-button" onClick=${() => onSort(column)}>
        ${column.head}<span class="sort-arrow" aria-hidden="true">${current ? ARROW[current] : '\u2195'}</span>
      </button>
    </th>`;
}

// A date typed in the locale's order, as the page's other date fields are.
// The form keeps the day form; a text that is no date stays marked ("?...")
// so the edit names it rather than reading it in another order.
function DateCell({ name, value, onInput, first }) {
  const [text, setText] = useState(() => typedDate(value));
  const input = (e) => {
    const typed = e.currentTarget.value;
    setText(typed);
    onInput(typed.trim() === '' ? '' : readTypedDate(typed) || `?${typed}`);
  };
  return html`<input class="cell-field" type="text" inputmode="numeric" autocomplete="off" spellcheck="false"
    aria-label=${name} placeholder=${dateOrder().hint} value=${text} ref=${first} onInput=${input} />`;
}

function Field({ column, record, value, onInput, label, first }) {
  const { kind } = column.edit;
  const name = `${column.head} of ${label}`;
  if (kind === 'date' || kind === 'slashdate') return html`<${DateCell} name=${name} value=${value} onInput=${onInput} first=${first} />`;
  if (kind === 'select') {
    const options = typeof column.edit.options === 'function' ? column.edit.options(record) : column.edit.options;
    const list = options.map((o) => (typeof o === 'object' ? o : { value: o, label: o }));
    // The stored value stays a choice even when the list no longer has it.
    if (!list.some((o) => o.value === value)) list.unshift({ value, label: value });
    return html`<select class="cell-field" aria-label=${name} value=${value} ref=${first}
      onChange=${(e) => onInput(e.currentTarget.value)}>
      ${list.map((o) => html`<option value=${o.value} selected=${o.value === value}>${o.label}</option>`)}</select>`;
  }
  const numeric = kind === 'amount' || kind === 'whole' || kind === 'number';
  return html`<input class=${`cell-field${numeric ? ' num' : ''}`} type="text" aria-label=${name} value=${value} ref=${first}
    inputmode=${numeric ? 'decimal' : undefined} autocomplete="off" onInput=${(e) => onInput(e.currentTarget.value)} />`;
}

function Row({ row, columns, label, editing, form, setField, onStart, onSave, onCancel, actions, editable, busy,
  hintId, rowRef, focusFirst }) {
  const { record } = row;
  const keyDown = (e) => {
    if (editing) {
      if (e.key === 'Enter' && !e.target.closest('button')) { e.preventDefault(); onSave(); }
      if (e.key === 'Escape') { e.preventDefault(); e.stopPropagation(); onCancel(); }
      return;
    }
    if (e.key === 'Enter' && e.target === e.currentTarget && editable) { e.preventDefault(); onStart(); }
  };
  const click = (e) => {
    if (editing || !editable || e.target.closest(OWN_CONTROLS)) return;
    onStart();
  };
  let first = focusFirst;
  const cells = columns.map((c) => {
    let inner;
    if (editing && c.edit) {
      inner = html`<${Field} column=${c} record=${record} value=${form[c.id]} label=${label}
        onInput=${(v) => setField(c.id, v)} first=${first} />`;
      first = undefined;
    } else inner = c.cell ? c.cell(record) : textOf(c.value(record));
    const cls = c.num ? 'num' : '';
    return c.rowHeader ? html`<th scope="row" class=${cls}>${inner}</th>` : html`<td class=${cls}>${inner}</td>`;
  });
  return html`
    <tr ref=${rowRef} class=${`${editable ? 'editable-row' : ''}${editing ? ' editing' : ''}`}
      tabindex=${editable ? 0 : undefined} aria-describedby=${editable && !editing ? hintId : undefined}
      onKeyDown=${keyDown} onClick=${click}>
      ${cells}
      <td class="actions"><div class="row-end">
        ${editing ? html`
          <button type="button" class="primary small" onClick=${onSave} disabled=${busy}>Save</button>
          <button type="button" class="ghost small" onClick=${onCancel}>Cancel</button>`
          : actions ? actions(row) : null}
      </div></td>
    </tr>`;
}

// rows: [{record, index}]; label(record) names a row in its fields' names;
// canEdit(record) says whether a row can be changed in place (an entry another
// operation wrote may not be); onSave(body, record) sends an edit and gives
// true when it was done; actions(row) draws the row's own buttons and
// after(row) anything drawn below it (a row of details).
// total: { head, amount(record) } sums what is shown; nouns: ['expense', 'expenses'].
export function EntryTable({ caption, columns, rows, nouns, label, defaultSort = null, total = null, symbol = '',
  busy, canEdit = () => true, onSave = null, actions = null, after = null, position = (row) => ({ index: row.index }),
  filterLabel = null }) {
  const [sort, setSort] = useState(defaultSort);
  const [query, setQuery] = useState('');
  const [editing, setEditing] = useState(null);
  const [form, setForm] = useState({});
  const [focusRow, setFocusRow] = useState(null);
  const rowEls = useRef(new Map());
  const firstField = useRef(null);
  const hintId = useId();
  const filterId = useId();
  const shown = useMemo(() => {
    const column = sort ? columns.find((c) => c.id === sort.id) : null;
    return sortRows(filterRows(rows, columns, query), column, sort && sort.direction);
  }, [rows, columns, query, sort]);
  const editingRow = editing === null ? null : rows.find((r) => r.index === editing) || null;

  useEffect(() => { if (editingRow && firstField.current) firstField.current.focus(); }, [editing]);
  useEffect(() => {
    if (focusRow === null) return;
    const el = rowEls.current.get(focusRow);
    if (el && el.isConnected) el.focus();
    setFocusRow(null);
  }, [focusRow]);
  // An entry that went meanwhile (deleted in another window) ends its edit.
  useEffect(() => { if (editing !== null && !editingRow) setEditing(null); }, [editing, editingRow]);

  const editableRow = (r) => !!onSave && canEdit(r.record);
  const start = (r) => {
    if (busy) return;
    setForm(editForm(r.record, columns));
    setEditing(r.index);
  };
  const stop = (index) => { setEditing(null); setFocusRow(index); };
  const save = async () => {
    if (!editingRow || busy) return;
    const { body, problems } = editBody(editingRow.record, form, columns, position(editingRow));
    if (problems.length) { notify('error', `Not saved. ${problems.join(' ')}`); return; }
    if (!body) { stop(editingRow.index); return; }
    if (await onSave(body, editingRow.record)) stop(editingRow.index);
  };
  const sortBy = (column) => setSort({ id: column.id, direction: nextDirection(sort, column) });
  const [one, many] = nouns;
  const count = (n) => `${n} ${n === 1 ? one : many}`;
  const summary = query.trim()
    ? `Showing ${shown.length} of ${count(rows.length)}`
    : count(rows.length);

  if (rows.length === 0) return null;
  return html`
    <div class="entry-table">
      <div class="table-tools">
        <div class="field inline filter-field">
          <label class="field-label" for=${filterId}>${filterLabel || `Filter ${many}`}</label>
          <input id=${filterId} type="search" value=${query} autocomplete="off"
            onInput=${(e) => setQuery(e.currentTarget.value)} />
        </div>
        <p class="table-summary" aria-live="polite">${summary}${total
          ? html`${' \u00b7 '}${total.head} <strong class="money">${money(totalOf(shown, total.amount), symbol)}</strong>` : null}</p>
      </div>
      <p id=${hintId} class="visually-hidden">Press Enter to change this entry in place.</p>
      <div class="table-wrap">
        <table class="table">
          <caption class="visually-hidden">${caption}</caption>
          <thead><tr>${columns.map((c) => html`<${SortHeader} column=${c} sort=${sort} onSort=${sortBy} />`)}
            <th scope="col"><span class="visually-hidden">Actions</span></th></tr></thead>
          <tbody>${shown.length === 0 ? html`<tr><td colspan=${columns.length + 1}>
              <${Empty}>No ${many} match \u201c${query.trim()}\u201d.<//></td></tr>`
            : shown.map((r) => html`<${Fragment} key=${r.index}>
              <${Row} row=${r} columns=${columns} label=${label(r.record)} editing=${editing === r.index} form=${form}
                setField=${(id, v) => setForm((f) => ({ ...f, [id]: v }))} onStart=${() => start(r)} onSave=${save}
                onCancel=${() => stop(r.index)} actions=${actions} editable=${editableRow(r)} busy=${busy} hintId=${hintId}
                rowRef=${(el) => { if (el) rowEls.current.set(r.index, el); else rowEls.current.delete(r.index); }}
                focusFirst=${editing === r.index ? firstField : undefined} />
              ${after ? after(r) : null}<//>`)}</tbody>
        </table>
      </div>
    </div>`;
}
