// The bills in the order they next fall due, as the overview and the Debts and
// bills screen both show them.
import { html, useState, useEffect } from '../lib.js';
import { api } from '../core/api.js';
import { dayForm, today } from '../core/format.js';
import { Card, Money, Empty } from './controls.js';
import { entriesOf, textOf } from '../model/values.js';
import { billsOf, upcomingRows, dueDay } from '../model/bills.js';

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
  const bills = billsOf(view.doc);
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

