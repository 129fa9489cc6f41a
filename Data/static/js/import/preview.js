// A statement's lines before they are added: each with a tick, its kind and
// category (both changeable), and what Velmora noticed about it (already in
// the household, twice in the file, dated in another period).
import { html, useState, useMemo, useId } from '../lib.js';
import { friendlyDate, money } from '../core/format.js';
import { useModal, SelectField } from '../ui/controls.js';
import {
  KIND_LABELS, kindOptions, resolveAll, tickedCount, importLabel, categoryChoices, duplicateLabel, periodSummary,
  leaveOutOtherPeriods, tickAll, plural,
} from './statement.js';

// Rows drawn at once: a long statement is shown a page at a time, so the
// dialog opens at once however many lines the file has.
const PAGE = 200;

function LineNotes({ line, blocked, note }) {
  return html`<div class="import-notes">
    ${line.duplicate ? html`<span class="badge import-duplicate">${duplicateLabel(line.duplicate_reason)}</span>` : null}
    ${line.period && line.in_current_period !== true
      ? html`<span class="badge import-elsewhere">In ${line.period}</span>` : null}
    ${blocked || note ? html`<span class="muted small import-blocked">${blocked || note}</span>` : null}</div>`;
}

function LineRow({ line, resolved, index, kinds, categories, symbol, busy, onChoice }) {
  const name = `${line.text || 'line'} on ${friendlyDate(line.date)}`;
  const signed = line.direction === 'out' ? -Math.abs(line.amount) : Math.abs(line.amount);
  const cats = categories.includes(resolved.category) || !resolved.category ? categories : [resolved.category, ...categories];
  return html`
    <tr class=${resolved.include ? '' : 'import-left-out'}>
      <td class="import-tick"><input type="checkbox" checked=${resolved.include} disabled=${busy || !!resolved.blocked}
        aria-label=${`Import ${name}, ${money(signed, symbol)}`}
        onChange=${(e) => onChoice(index, { include: e.currentTarget.checked })} /></td>
      <td class="nowrap">${friendlyDate(line.date)}</td>
      <td class="import-text">${String(line.text ?? '')}</td>
      <td class=${`num nowrap ${line.direction === 'in' ? 'positive' : ''}`}>${money(signed, symbol)}</td>
      <td>${kinds.length > 1 ? html`<select aria-label=${`Kind of ${name}`} value=${resolved.kind} disabled=${busy}
          onChange=${(e) => onChoice(index, { kind: e.currentTarget.value })}>
          ${kinds.map((k) => html`<option value=${k} selected=${k === resolved.kind}>${KIND_LABELS[k]}</option>`)}
        </select>` : KIND_LABELS[resolved.kind]}</td>
      <td>${resolved.kind === 'income' ? html`<span class="muted">\u2014</span>`
        : html`<select aria-label=${`Category of ${name}`} value=${resolved.category} disabled=${busy}
          onChange=${(e) => onChoice(index, { category: e.currentTarget.value })}>
          ${!resolved.category ? html`<option value="" selected>Choose</option>` : null}
          ${cats.map((c) => html`<option value=${c} selected=${c === resolved.category}>${c === 'MISC' ? 'Other (MISC)' : c}</option>`)}
        </select>`}</td>
      <td><${LineNotes} line=${line} blocked=${resolved.blocked} note=${resolved.include ? '' : resolved.note} /></td>
    </tr>`;
}

export function PreviewDialog({
  view, target, fileName, answer, lines, choices, card, periods, error, busy,
  onChoices, onCard, onColumns, onSubmit, onClose,
}) {
  const ref = useModal(true);
  const headingId = useId();
  const [shown, setShown] = useState(PAGE);
  const resolved = useMemo(() => resolveAll(lines, choices, target, card, periods), [lines, choices, target, card, periods]);
  const count = tickedCount(resolved);
  const categories = useMemo(() => categoryChoices(view.config, target, lines), [view.config, target, lines]);
  const kinds = kindOptions(target, card);
  const summary = useMemo(() => periodSummary(lines, periods), [lines, periods]);
  const elsewhere = summary.elsewhere.reduce((n, e) => n + e.count, 0);
  const duplicates = lines.filter((l) => l.duplicate).length;
  const accounts = Array.isArray(answer.accounts) ? answer.accounts : [];
  const creditCard = accounts.some((a) => /credit/i.test(String(a && a.type)));
  const setChoice = (i, patch) => onChoices(choices.map((c, j) => (j === i ? { ...c, ...patch } : c)));

  return html`
    <dialog ref=${ref} class="dialog import-dialog" aria-labelledby=${headingId} onClose=${onClose}>
      <form onSubmit=${(e) => { e.preventDefault(); if (count > 0) onSubmit(); }}>
        <h2 id=${headingId}>Import statement</h2>
        <div class="dialog-body">
          <p><strong>${fileName}</strong>: ${lines.length === 0 ? 'Velmora found no transactions in this file.'
            : `${plural(lines.length, 'transaction')} read. The ticked ones are added ${target === 'joint'
              ? 'to the joint account' : 'to your own budget'}; change a kind or category before importing.`}</p>
          ${duplicates || elsewhere || summary.nowhere ? html`<ul class="import-facts">
            ${duplicates ? html`<li>${plural(duplicates, 'line')} ${duplicates === 1 ? 'looks like a duplicate, so it is'
              : 'look like duplicates, so they are'} not ticked: tick ${duplicates === 1 ? 'it' : 'one'} to import it anyway.</li>` : null}
            ${elsewhere ? html`<li>${`${plural(elsewhere, 'line')} ${elsewhere === 1 ? 'is' : 'are'} dated in another period `
              + `(${summary.elsewhere.map((e) => e.period).join('; ')}). Ticked, each goes to the period its date is in. `}
              <button type="button" class="small" disabled=${busy}
                onClick=${() => onChoices(leaveOutOtherPeriods(lines, choices))}>Leave ${elsewhere === 1 ? 'it' : 'them'} out</button></li>` : null}
            ${summary.nowhere ? html`<li>${`${plural(summary.nowhere, 'line')} ${summary.nowhere === 1 ? 'has a date' : 'have dates'} `
              + `that no period holds, so ${summary.nowhere === 1 ? 'it' : 'they'} cannot be imported: make a period for `
              + `${summary.nowhere === 1 ? 'it' : 'them'} first.`}</li>` : null}
          </ul>` : null}
          ${error ? html`<p class="field-error" role="alert">${error}</p>` : null}
          ${lines.length ? html`
            <div class="import-tools">
              ${target === 'personal' && view.cardNames.length ? html`
                <${SelectField} label="Paid with card" value=${card} className="inline" disabled=${busy}
                  onChange=${(e) => onCard(e.currentTarget.value)}
                  options=${[{ value: '', label: 'Not by card' }, ...view.cardNames.map((n) => ({ value: n, label: n }))]} />
                <span class="field-hint">${creditCard ? 'A credit card statement: choose its card.'
                  : 'With a card, its spending becomes card purchases.'}</span>` : null}
              <span class="import-bulk">
                <button type="button" class="small ghost" disabled=${busy} onClick=${() => onChoices(tickAll(choices, resolved, true))}>Tick all</button>
                <button type="button" class="small ghost" disabled=${busy} onClick=${() => onChoices(tickAll(choices, resolved, false))}>Untick all</button>
              </span>
            </div>
            <div class="table-wrap import-lines" tabindex="0" role="region" aria-label="Transactions in the file">
              <table class="table">
                <caption class="visually-hidden">The statement's transactions; ticked ones are imported</caption>
                <thead><tr><th scope="col"><span class="visually-hidden">Import</span></th><th scope="col">Date</th>
                  <th scope="col">Description</th><th scope="col" class="num">Amount</th><th scope="col">Kind</th>
                  <th scope="col">Category</th><th scope="col">Notes</th></tr></thead>
                <tbody>${lines.slice(0, shown).map((line, i) => html`<${LineRow} key=${i} line=${line} index=${i}
                  resolved=${resolved[i]} kinds=${kinds} categories=${categories}
                  symbol=${view.symbol} busy=${busy} onChoice=${setChoice} />`)}</tbody>
              </table>
              ${lines.length > shown ? html`<button type="button" class="small" onClick=${() => setShown(shown + PAGE)}>
                Show ${Math.min(PAGE, lines.length - shown)} more of ${lines.length - shown} not shown</button>` : null}
            </div>` : null}
        </div>
        <div class="dialog-actions">
          ${onColumns ? html`<button type="button" class="ghost import-columns-button" disabled=${busy} onClick=${onColumns}>Change columns</button>` : null}
          <button type="button" class="ghost" onClick=${onClose}>Cancel</button>
          <button type="submit" class="primary" disabled=${busy || count === 0}>${importLabel(count)}</button>
        </div>
      </form>
    </dialog>`;
}
