// The household's files: the current period's expenses and incomes as CSV, a
// backup of the whole household, and its restore.
import { html, useState, useRef } from '../lib.js';
import { api } from '../core/api.js';
import { act, notify, reportError } from '../core/store.js';
import { Card, ConfirmDialog } from '../ui/controls.js';
import { periodCsv, csvFileName } from './csv.js';
import { backupFileName, checkBackup, householdSummary } from './backup.js';
import { downloadText } from './download.js';

const counted = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;

export function CsvExport({ view }) {
  const slot = view.slot;
  const count = (key) => (slot && Array.isArray(slot[key]) ? slot[key].length : 0);
  const exportCsv = () => {
    const name = csvFileName(view.periodName);
    downloadText(periodCsv(slot), name, 'text/csv;charset=utf-8');
    notify('done', `Saved as \u201c${name}\u201d.`);
  };
  return html`
    <${Card} title="Export to a spreadsheet">
      ${view.period ? html`
        <p class="field-hint">${`Your ${counted(count('additional_expenses'), 'expense')} and ${counted(count('additional_incomes'), 'income')} of `}
          <strong>${view.periodName}</strong>${' as a CSV file, which spreadsheet programs open.'}</p>
        <div class="form-actions settings-actions">
          <button type="button" class="secondary" disabled=${!slot} onClick=${exportCsv}>Export period as CSV</button>
        </div>`
        : html`<p class="field-hint">Choose a period first: the export holds the expenses and incomes of the current period.</p>`}
    <//>`;
}

// Reads a chosen file as UTF-8 text; a file that is not UTF-8 is no backup.
async function readText(file) {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(await file.arrayBuffer());
  } catch (e) {
    return null;
  }
}

function SummaryTable({ backup, now }) {
  const rows = [
    ['Periods', (s) => String(s.periods)],
    ['Newest period', (s) => s.newestPeriod || '\u2014'],
    ['Current period', (s) => s.currentPeriod || 'none'],
    ['Members', (s) => s.members.join(', ') || 'none'],
    ['Goals', (s) => String(s.goals)],
    ['Bill reminders', (s) => String(s.bills)],
    ['Mortgage', (s) => (s.mortgage ? 'yes' : 'none')],
    ['Your name', (s) => s.userName || '\u2014'],
  ];
  return html`
    <table class="table compact backup-summary">
      <caption class="visually-hidden">What the backup holds, against what Velmora holds now</caption>
      <thead><tr><th scope="col"><span class="visually-hidden">Part</span></th><th scope="col">In the backup</th><th scope="col">Now</th></tr></thead>
      <tbody>${rows.map(([label, show]) => html`
        <tr key=${label}><th scope="row">${label}</th><td>${show(backup)}</td><td class="muted">${show(now)}</td></tr>`)}</tbody>
    </table>`;
}

export function Backup({ view, busy }) {
  const [chosen, setChosen] = useState(null); // {name, text, summary} or {name, refusal}
  const [confirming, setConfirming] = useState(false);
  const inputRef = useRef(null);
  const download = async () => {
    try {
      const { text } = await api.dataWithText();
      const name = backupFileName();
      downloadText(text, name, 'application/json');
      notify('done', `Backup saved as \u201c${name}\u201d.`);
    } catch (e) {
      reportError(e);
    }
  };
  const choose = async (e) => {
    const file = e.currentTarget.files && e.currentTarget.files[0];
    setConfirming(false);
    if (!file) { setChosen(null); return; }
    const text = await readText(file);
    const checked = text === null
      ? { ok: false, message: 'This file is not a Velmora backup, so nothing was restored. It is not a text file.', detail: '' }
      : checkBackup(text);
    setChosen(checked.ok ? { name: file.name, text, summary: householdSummary(checked.doc) }
      : { name: file.name, refusal: checked });
  };
  const clear = () => {
    setChosen(null);
    if (inputRef.current) inputRef.current.value = '';
  };
  const restore = async () => {
    // The file's own text goes to the service, so every value comes back exactly as the backup holds it.
    const ok = await act(() => api.save(chosen.text), { done: 'The backup is restored.', refreshMeta: true });
    setConfirming(false);
    if (ok) clear();
  };
  return html`
    <${Card} title="Backup and restore">
      <p class="field-hint">A backup is one file holding your whole household: every period, member, goal and setting.</p>
      <div class="form-actions settings-actions">
        <button type="button" class="secondary" onClick=${download}>Download a backup</button>
      </div>
      <div class="field restore-field">
        <label class="field-label" for="restore-file">Restore from a backup file</label>
        <input id="restore-file" type="file" accept=".json,application/json" ref=${inputRef} onChange=${choose} disabled=${busy} />
      </div>
      ${chosen && chosen.refusal ? html`
        <div class="update-failure" role="alert">
          <p>${chosen.refusal.message}</p>
          ${chosen.refusal.detail ? html`<p class="muted small">${chosen.refusal.detail}</p>` : null}
        </div>` : null}
      ${chosen && chosen.summary ? html`
        <div class="restore-preview" aria-label="Backup to restore" role="group">
          <p><strong>${chosen.name}</strong> holds a Velmora household.
            ${chosen.summary.setupDone ? '' : ' It was saved before setup was finished, so setup starts again after the restore.'}</p>
          <${SummaryTable} backup=${chosen.summary} now=${householdSummary(view.doc, view.index)} />
          <div class="form-actions settings-actions">
            <button type="button" class="ghost" onClick=${clear}>Do not restore</button>
            <button type="button" class="danger-outline" disabled=${busy} onClick=${() => setConfirming(true)}>Restore this backup\u2026</button>
          </div>
        </div>` : null}
      ${confirming && chosen && chosen.summary ? html`<${ConfirmDialog} open=${true} title="Replace your household with this backup?"
        confirmLabel="Restore backup" busy=${busy} onClose=${() => setConfirming(false)} onConfirm=${restore}>
        <p>${`Everything Velmora holds now is replaced by what \u201c${chosen.name}\u201d holds: ` +
          `${counted(chosen.summary.periods, 'period')}, ${counted(chosen.summary.members.length, 'member')}, ` +
          'and its goals, bills and settings.'}</p>
        <p>What you recorded since that backup was made goes. Download a backup first if you may want it back.</p>
      <//>` : null}
    <//>`;
}
