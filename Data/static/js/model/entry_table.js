// What a list of entries does besides showing them: ordering by a column,
// narrowing by typed words, the total of what is shown, and the body of an
// edit (the entry's position and only the fields that changed).
//
// A column: { id, head, sort: 'date' | 'amount' | 'text' (or none),
//   value(record) the stored value, text(record) what a filter reads (the
//   value as text by default), edit: { key, kind, options } when it can be
//   changed in place }. An edit's kind says how the field reads and writes:
//   'text', 'select', 'amount', 'whole' (a whole number), 'number' (any
//   number), 'date' (the day form; optional when it may be left empty) or
//   'slashdate' (stored in the slash form).
// Rows are { record, index }: the record and its position in its list.
import { parseDate, compareDates, dayForm, slashForm, plainAmount } from '../core/format.js';
import { fval, round2, amountValue, amountProblem, readAmount } from '../core/numbers.js';
import { textOf } from './values.js';

const collator = new Intl.Collator('en', { sensitivity: 'base', numeric: true });

// a - b by the column's kind of value; null when either does not read as one
// (a date that is no date), so such rows can be put last either way.
function compareBy(kind, a, b) {
  if (kind === 'date') {
    const x = parseDate(textOf(a));
    const y = parseDate(textOf(b));
    if (!x || !y) return x ? -1 : y ? 1 : 0;
    return compareDates(x, y);
  }
  if (kind === 'amount') return fval(a) - fval(b);
  return collator.compare(textOf(a), textOf(b));
}

// The rows ordered by a column, 'ascending' or 'descending'. Dates that do
// not read come last either way; rows that tie keep their stored order when
// ascending and the later entry comes first when descending, so a list by
// date, descending, is newest first.
export function sortRows(rows, column, direction) {
  if (!column || !column.sort) return rows.slice();
  const down = direction === 'descending';
  const value = (r) => column.value(r.record);
  const unread = (r) => column.sort === 'date' && !parseDate(textOf(value(r)));
  return rows.slice().sort((a, b) => {
    const ua = unread(a);
    const ub = unread(b);
    if (ua || ub) return ua && ub ? (down ? b.index - a.index : a.index - b.index) : ua ? 1 : -1;
    const c = compareBy(column.sort, value(a), value(b));
    if (c !== 0) return down ? -c : c;
    return down ? b.index - a.index : a.index - b.index;
  });
}

// What a filter reads of a row: each column's text, amounts also in their
// plain two-decimal form ("82.40").
export function rowText(record, columns) {
  return columns.map((c) => {
    if (c.text) return c.text(record);
    const v = c.value ? c.value(record) : '';
    return c.sort === 'amount' ? `${textOf(v)} ${plainAmount(v)}` : textOf(v);
  }).join(' \u0001 ').toLowerCase();
}

// The rows holding every word of the query, in any column, letter case aside.
export function filterRows(rows, columns, query) {
  const words = textOf(query).toLowerCase().split(/\s+/).filter(Boolean);
  if (words.length === 0) return rows.slice();
  return rows.filter((r) => {
    const text = rowText(r.record, columns);
    return words.every((w) => text.includes(w));
  });
}

// The sum of the rows' amounts to the penny; amountOf gives a record's amount.
export function totalOf(rows, amountOf) {
  return round2(rows.reduce((sum, r) => sum + fval(amountOf(r.record)), 0));
}

// A stored value as its field shows it.
function formValue(kind, stored) {
  if (kind === 'amount') return plainAmount(stored);
  if (kind === 'whole' || kind === 'number') return stored === undefined || stored === null ? '' : String(fval(stored));
  if (kind === 'date' || kind === 'slashdate') {
    const day = parseDate(textOf(stored));
    return day ? dayForm(day) : textOf(stored);
  }
  return textOf(stored);
}

// A field's text as the route takes it.
function bodyValue(kind, text) {
  if (kind === 'amount') return amountValue(text);
  if (kind === 'whole') return Math.trunc(amountValue(text));
  if (kind === 'number') return amountValue(text);
  if (kind === 'slashdate') {
    const day = parseDate(text);
    return day ? slashForm(day) : text;
  }
  return text;
}

const editable = (columns) => columns.filter((c) => c.edit);

// The fields of a row being edited: { [column id]: text }.
export function editForm(record, columns) {
  const form = {};
  for (const c of editable(columns)) form[c.id] = formValue(c.edit.kind, c.value(record));
  return form;
}

// What an edit would send: { body, problems }. body holds the position
// (position is { index } or, for a list kept by name, { name }) and each field
// whose value differs from the stored one, or is null when nothing changed;
// problems are the texts of fields that do not read, each with its column's
// head, and while there are any nothing is sent.
export function editBody(record, form, columns, position) {
  const stored = editForm(record, columns);
  const body = { ...position };
  const problems = [];
  let changed = false;
  for (const c of editable(columns)) {
    const { kind, key } = c.edit;
    const text = textOf(form[c.id]);
    if (kind === 'amount' || kind === 'whole' || kind === 'number') {
      // A rate may have more decimals than an amount.
      const problem = kind === 'amount' ? amountProblem(text) : readAmount(text).error || '';
      if (problem) { problems.push(`${c.head}: ${problem}`); continue; }
      if (bodyValue(kind, text) === bodyValue(kind, stored[c.id])) continue;
    } else if (kind === 'date' || kind === 'slashdate') {
      if (text === stored[c.id]) continue;
      if (!parseDate(text) && !(c.edit.optional && text === '')) { problems.push(`${c.head}: enter a date.`); continue; }
    } else if (text === stored[c.id]) continue;
    body[key] = bodyValue(kind, text);
    changed = true;
  }
  return { body: problems.length || !changed ? null : body, problems };
}
