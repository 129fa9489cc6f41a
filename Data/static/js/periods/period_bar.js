// The period strip: choose the period, make a new one, lock or unlock it, and
// delete it after saying what goes with it.
import { html, useState, useMemo, useId } from '../lib.js';
import { api } from '../core/api.js';
import { act, getState } from '../core/store.js';
import { friendlyDate, dayForm, parseDate, longDate } from '../core/format.js';
import { amountValue } from '../core/numbers.js';
import { ConfirmDialog, FormDialog, TextField, AmountField } from '../ui/controls.js';
import { periodList, newPeriodDefaults, deletionSummary, newPeriodProblem, indexEntry } from '../model/periods.js';
import { periodGroups, foundCount } from './picker.js';

function plural(n, one, many = `${one}s`) {
  return `${n} ${n === 1 ? one : many}`;
}

export function NewPeriodDialog({ view, open, onClose, busy }) {
  const [form, setForm] = useState(null);
  // Fresh defaults each time the dialog opens.
  const values = form || (() => {
    const d = newPeriodDefaults(view.doc, view.index);
    return { start: dayForm(d.start), end: dayForm(d.end), wage: d.wage ? String(d.wage) : '' };
  })();
  const set = (key) => (e) => setForm({ ...values, [key]: e.currentTarget.value });
  const start = parseDate(values.start);
  const end = parseDate(values.end);
  const problem = newPeriodProblem(values.start, values.end);
  const [tried, setTried] = useState(false);
  const close = () => { setForm(null); setTried(false); onClose(); };
  const create = async () => {
    // Refused here, before anything is sent: the service would make the period.
    if (problem) { setTried(true); return; }
    const ok = await act(() => api.newPeriod({ period_start: values.start, period_end: values.end, wage: amountValue(values.wage) }),
      { done: 'New period created.' });
    if (ok) close();
  };
  return html`
    <${FormDialog} open=${open} title="New period" submitLabel="Create period" onSubmit=${create} onClose=${close} busy=${busy}>
      <p class="field-hint">The period starts with your core expenses, budget categories, savings pots and the joint categories.</p>
      <div class="form-grid two">
        <${TextField} label="First day" type="date" required value=${values.start} onInput=${set('start')} />
        <${TextField} label="Last day" type="date" required value=${values.end} onInput=${set('end')}
          aria-invalid=${problem && start && end ? 'true' : undefined} aria-describedby=${problem ? 'new-period-problem' : undefined} />
      </div>
      <${AmountField} label="Wage for this period" symbol=${view.symbol} value=${values.wage} onInput=${set('wage')} />
      ${problem && (tried || (start && end))
        ? html`<p class="field-error" id="new-period-problem" role="alert">${problem}</p>`
        : start && end ? html`<p class="preview-line">It will be called <strong>${longDate(start)} \u2192 ${longDate(end)}</strong>.</p>` : null}
    <//>`;
}

export function DeletePeriodDialog({ view, name, open, onClose, busy }) {
  const s = deletionSummary(indexEntry(view.index, name));
  const remove = async () => {
    const ok = await act(() => api.deletePeriod(name), { done: `Period \u201c${name}\u201d deleted.` });
    if (ok) onClose();
  };
  return html`
    <${ConfirmDialog} open=${open} title=${`Delete \u201c${name}\u201d?`} confirmLabel="Delete period"
      onConfirm=${remove} onClose=${onClose} busy=${busy}>
      <p>This deletes the period with everything in it, for every member of the household:</p>
      <ul class="goes">
        <li>${plural(s.expenses, 'expense')} and ${plural(s.incomes, 'income')}</li>
        <li>${plural(s.coreExpenses, 'core expense')} of this period (your templates stay)</li>
        <li>${plural(s.jointTransactions, 'joint transaction')} and ${plural(s.transfers, 'transfer')}</li>
        <li>its wage, savings pots, allocations and notes</li>
      </ul>
      <p>Cards, debts, goals and your templates are not touched.</p>
    <//>`;
}

// Up to a year of periods is scanned at a glance; beyond, the picker offers a finder.
const FINDER_FROM = 13;

// The picker: the periods by year, newest first, and, for a long list, a
// field that narrows them to those whose name or days hold what is typed (the
// period shown always stays, so the picker can show it).
function PeriodPicker({ name, periods, busy, onChange, onKeyDown }) {
  const id = useId();
  const [query, setQuery] = useState('');
  const groups = useMemo(() => periodGroups(periods, query, name), [periods, query, name]);
  const found = foundCount(groups, query, name);
  const narrowed = query.trim() !== '';
  const option = (x) => html`<option value=${x.name} selected=${x.name === name}>${x.name}${x.locked ? ' (locked)' : ''}</option>`;
  return html`
    <div class="field inline period-select">
      <label class="field-label" for=${id}>Period</label>
      <select id=${id} value=${name || ''} onChange=${onChange} onKeyDown=${onKeyDown}
        disabled=${busy || periods.length === 0} aria-describedby=${narrowed ? `${id}-found` : undefined}>
        ${name === null ? html`<option value="" selected>${periods.length ? 'Choose a period' : 'No periods yet'}</option>` : null}
        ${groups.map((g) => html`<optgroup label=${g.label}>${g.periods.map(option)}</optgroup>`)}
      </select>
    </div>
    ${periods.length >= FINDER_FROM ? html`
      <div class="field inline period-find">
        <label class="field-label visually-hidden" for=${`${id}-find`}>Find a period</label>
        <input id=${`${id}-find`} type="search" placeholder="Find a period" value=${query} autocomplete="off"
          onInput=${(e) => setQuery(e.currentTarget.value)} aria-describedby=${narrowed ? `${id}-found` : undefined} />
        ${narrowed ? html`<span class="period-found" id=${`${id}-found`} aria-live="polite">${found === 0
          ? 'No period found' : `${found} of ${periods.length} ${periods.length === 1 ? 'period' : 'periods'}`}</span>` : null}
      </div>` : null}`;
}

// actions: what the frame adds before the period's own buttons (a new expense).
export function PeriodBar({ view, busy, onNewPeriod, actions = null }) {
  const [deleting, setDeleting] = useState(false);
  const periods = useMemo(() => periodList(view.index), [view.index]);
  const name = view.periodName;
  const p = view.period;
  // One switch at a time: while one runs, keys in the list do nothing, and a
  // change that still gets through is put back, so the list never shows a
  // period other than the one being made current.
  const select = (e) => {
    const target = e.currentTarget.value;
    if (getState().busy) { e.currentTarget.value = name || ''; return; }
    if (target && target !== name) act(() => api.selectPeriod(target));
  };
  const holdKeys = (e) => { if (getState().busy && e.key !== 'Tab') e.preventDefault(); };
  const toggleLock = () => act(() => api.lockPeriod(name, !view.locked),
    { done: view.locked ? 'Period unlocked.' : 'Period locked.' });
  return html`
    <div class="period-bar" role="group" aria-label="Budget period">
      <${PeriodPicker} name=${name} periods=${periods} busy=${busy} onChange=${select} onKeyDown=${holdKeys} />
      ${p ? html`
        <span class="period-dates">${friendlyDate(p.period_start)} \u2013 ${friendlyDate(p.period_end)}</span>
        ${view.locked ? html`<span class="badge locked">Locked</span>` : html`<span class="badge open">Open</span>`}` : null}
      <div class="period-actions">
        <a class="search-link" href="#search" title="Search all periods">
          <svg viewBox="0 0 16 16" aria-hidden="true" focusable="false"><circle cx="7" cy="7" r="4.5" fill="none" stroke="currentColor" stroke-width="1.6" /><path d="M10.4 10.4 14 14" stroke="currentColor" stroke-width="1.6" stroke-linecap="round" /></svg>
          <span class="search-word">Search all periods</span></a>
        ${actions}
        <button type="button" class="primary" onClick=${onNewPeriod} disabled=${busy}>New period</button>
        ${p ? html`
          <button type="button" class="secondary" onClick=${toggleLock} disabled=${busy}>${view.locked ? 'Unlock period' : 'Lock period'}</button>
          <button type="button" class="danger-outline" onClick=${() => setDeleting(true)} disabled=${busy}>Delete period</button>` : null}
      </div>
      ${name !== null && deleting ? html`<${DeletePeriodDialog} view=${view} name=${name} open=${deleting}
        onClose=${() => setDeleting(false)} busy=${busy} />` : null}
    </div>`;
}
