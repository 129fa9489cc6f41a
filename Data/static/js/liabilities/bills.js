// Monthly bill reminders: the bills the household keeps, and the dates on
// which each next falls due as Velmora works them out.
import { html, useState, useEffect, useId } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { money, dayForm, today } from '../core/format.js';
import { fval, amountValue } from '../core/numbers.js';
import { Card, Money, TextField, AmountField, Empty, DeleteButton, ConfirmDialog, useForm } from '../ui/controls.js';
import { entriesOf, upcomingRows, dueDay, dueDayText, textOf } from './figures.js';

const billsOf = (view) => (Array.isArray(view.doc.bill_reminders) ? view.doc.bill_reminders : []);

// The listing of next due dates, asked again whenever the bills change (an
// add, a delete, a document saved elsewhere) or the day turns.
function useNextDates(bills) {
  const key = `${JSON.stringify(bills)}|${dayForm(today())}`;
  const [state, setState] = useState({ rows: null, error: null, key: null });
  const [attempt, setAttempt] = useState(0);
  useEffect(() => {
    let current = true;
    api.billNextDates().then(
      (entries) => current && setState({ rows: upcomingRows(entries), error: null, key }),
      (e) => current && setState({ rows: null, error: e, key }),
    );
    return () => { current = false; };
  }, [key, attempt]);
  return { ...state, stale: state.key !== key, retry: () => setAttempt((n) => n + 1) };
}

// Says which bill stops the listing, when one has a due day that names no date.
function failureText(error, bills) {
  const bad = entriesOf(bills).filter(({ record }) => dueDay(record) === null)
    .map(({ record }) => `\u201c${textOf(record.name) || '(no name)'}\u201d`);
  if (bad.length) {
    return `The dates cannot be worked out while ${bad.join(', ')} has a due day that is no day of the month. `
      + 'Delete it and add it again.';
  }
  return `The dates could not be worked out. ${error.message}`;
}

// The bills in the order they next fall due, soonest first, with their dates.
export function UpcomingBills({ view, limit = 0, title = 'Upcoming bills' }) {
  const bills = billsOf(view);
  const { rows, error, stale, retry } = useNextDates(bills);
  const { symbol } = view;
  let body;
  if (error) {
    body = html`<div role="alert" class="inline-failure"><p>${failureText(error, bills)}</p>
      <button type="button" class="secondary small" onClick=${retry}>Try again</button></div>`;
  } else if (!rows) {
    body = html`<p class="muted" aria-busy="true">Working out the next dates\u2026</p>`;
  } else if (rows.length === 0) {
    body = html`<${Empty}>No bill reminders yet.<//>`;
  } else {
    const shown = limit > 0 ? rows.slice(0, limit) : rows;
    body = html`
      <ol class="upcoming" aria-busy=${stale}>${shown.map((r) => html`
        <li key=${r.key} class=${r.days !== null && r.days <= 3 ? 'soon' : ''}>
          <span class="upcoming-date"><span class="upcoming-when">${r.when}</span><span class="small muted">${r.date}</span></span>
          <span class="upcoming-name">${r.name || html`<span class="muted">(no name)</span>`}
            ${r.category ? html`<span class="small muted">${r.category}</span>` : null}</span>
          <${Money} value=${r.amount} symbol=${symbol} />
        </li>`)}</ol>
      ${shown.length < rows.length ? html`<p class="small muted">and ${rows.length - shown.length} more</p>` : null}`;
  }
  return html`<${Card} title=${title} className="upcoming-card">${body}<//>`;
}

function AddBill({ view, busy }) {
  const [f, field, reset] = useForm({ name: '', due_day: '', amount: '', category: '' });
  const categories = [...new Set([...view.config.personal, ...view.config.joint])];
  const listId = useId();
  const add = async (e) => {
    e.preventDefault();
    const name = f.name.trim();
    const ok = await act(() => api.addBill({ name, due_day: Math.trunc(fval(f.due_day)), amount: amountValue(f.amount), category: f.category.trim() }),
      { done: `Bill \u201c${name}\u201d added.` });
    if (ok) reset();
  };
  return html`
    <form class="entry-form add-form" onSubmit=${add} aria-label="Add a bill reminder">
      <h3>Add a bill</h3>
      <p class="field-hint">Each bill comes once a month; a due day the month lacks (the 31st in April) falls on its last day.</p>
      <div class="form-grid">
        <${TextField} label="Bill name" required value=${f.name} onInput=${field('name')} placeholder="e.g. Council tax" />
        <${TextField} label="Due day of the month" type="number" min="1" max="31" step="1" required value=${f.due_day}
          onInput=${field('due_day')} placeholder="1 to 31" />
        <${AmountField} label="Bill amount" symbol=${view.symbol} value=${f.amount} onInput=${field('amount')} />
        <${TextField} label="Bill category" value=${f.category} onInput=${field('category')} list=${listId} />
        <datalist id=${listId}>${categories.map((c) => html`<option value=${c} />`)}</datalist>
        <div class="form-actions"><button type="submit" class="primary" disabled=${busy}>Add bill</button></div>
      </div>
    </form>`;
}

export function BillReminders({ view, busy }) {
  const [deleting, setDeleting] = useState(null);
  const bills = billsOf(view);
  const entries = entriesOf(bills);
  const { symbol } = view;
  const gone = deleting !== null ? entries.find((e) => e.index === deleting) : null;
  const remove = async () => {
    const ok = await act(() => api.deleteBill(deleting), { done: `Bill \u201c${textOf(gone.record.name)}\u201d deleted.` });
    if (ok) setDeleting(null);
  };
  return html`
    <${Card} title="Bill reminders">
      ${entries.length === 0 ? html`<${Empty}>No bills yet. Add the ones that come every month.<//>` : html`
        <ul class="plain-list bills">${entries.map(({ record: b, index }) => html`<li key=${index}>
          <span><strong>${textOf(b.name) || '(no name)'}</strong>
            <span class="small muted"> due ${dueDayText(b)}${b.category ? ` \u00b7 ${textOf(b.category)}` : ''}</span></span>
          <span class="row-end"><${Money} value=${b.amount} symbol=${symbol} />
            <${DeleteButton} what=${`bill ${textOf(b.name)}`} disabled=${busy} onClick=${() => setDeleting(index)} /></span>
        </li>`)}</ul>`}
      <${AddBill} view=${view} busy=${busy} />
      ${gone ? html`<${ConfirmDialog} open=${true} title=${`Delete the bill \u201c${textOf(gone.record.name)}\u201d?`}
        confirmLabel="Delete bill" busy=${busy} onClose=${() => setDeleting(null)} onConfirm=${remove}>
        <p>The reminder of ${money(gone.record.amount, symbol)} due ${dueDayText(gone.record)} goes, and it leaves the upcoming bills.</p>
      <//>` : null}
    <//>`;
}
