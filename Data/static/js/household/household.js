// The Household screen: the members with their colours and which one is
// active; rename, recolour, switch, add and delete them.
import { html, useState, useMemo, useEffect } from '../lib.js';
import { api, ApiError } from '../core/api.js';
import { act } from '../core/store.js';
import { money } from '../core/format.js';
import { Card, TextField, FormDialog, ConfirmDialog, useForm } from '../ui/controls.js';
import { membersOf, addMember, makeActive, setAccent, deletionSummary, freeAccent } from './members.js';
import { applyEdits } from './json_edit.js';
import { AccentPicker } from './accent_picker.js';

const plural = (n, one, many = `${one}s`) => `${n} ${n === 1 ? one : many}`;

// A name of spaces only is no name.
function nameCheck(e) {
  const input = e.currentTarget;
  input.setCustomValidity(input.value && !input.value.trim() ? 'Type a name, not just spaces.' : '');
}

// A change the interface has no operation for, made by saving the whole
// document: the edits are worked out on the document as the service holds it
// now and made to its own text.
function saveWhole(build) {
  return async () => {
    const { value, text } = await api.dataWithText();
    let edits;
    try {
      edits = build(value);
    } catch (e) {
      throw new ApiError(e.message);
    }
    await api.save(applyEdits(text, edits));
  };
}

function periodsLine(m) {
  if (m.periodCount === 0) return 'No periods yet';
  if (m.periods === 0) return 'No part in any period yet';
  if (m.periods === m.periodCount) {
    return m.periods === 1 ? 'A part in the one period' : `A part in all ${m.periods} periods`;
  }
  const current = m.inCurrent ? 'the current one included' : 'not the current one';
  return `A part in ${m.periods} of ${m.periodCount} periods, ${current}`;
}

function MemberRow({ m, symbol, busy, onRename, onColour, onDelete, deleteNote }) {
  const activate = () => act(saveWhole((doc) => makeActive(doc, m.index, m.storedName)),
    { done: `${m.name} is now the active member.` });
  return html`
    <li class=${`member${m.active ? ' active' : ''}`} style=${{ '--member': m.accent }} aria-label=${m.name}>
      <span class="member-dot" aria-hidden="true"></span>
      <div class="member-main">
        <div class="member-name">
          <strong>${m.name}</strong>
          ${m.active ? html`<span class="badge member-badge">Active</span>` : null}
        </div>
        <div class="member-facts small muted">
          Usual wage ${money(m.wage, symbol)} · ${plural(m.debts, 'debt')} · ${plural(m.cards, 'card')} · ${periodsLine(m)}
        </div>
      </div>
      <div class="member-actions">
        ${m.active ? null : html`<button type="button" class="secondary small" disabled=${busy} onClick=${activate}
          aria-label=${`Make ${m.name} active`}>Make active</button>`}
        <button type="button" class="ghost small" disabled=${busy} onClick=${onRename}
          aria-label=${`Rename ${m.name}`}>Rename</button>
        <button type="button" class="ghost small" disabled=${busy} onClick=${onColour}
          aria-label=${`Colour of ${m.name}`}>Colour</button>
        <button type="button" class="ghost small danger-text" disabled=${busy || !!deleteNote} onClick=${onDelete}
          aria-label=${`Delete ${m.name}`} aria-describedby=${deleteNote}>Delete</button>
      </div>
    </li>`;
}

function RenameDialog({ m, onClose, busy }) {
  const [name, setName] = useState(m.storedName);
  const rename = async () => {
    const ok = await act(() => api.editProfile(m.index, name.trim()),
      { done: `${m.name} is now called ${name.trim()}.` });
    if (ok) onClose();
  };
  return html`
    <${FormDialog} open=${true} title=${`Rename ${m.name}`} submitLabel="Rename" onSubmit=${rename} onClose=${onClose}
      busy=${busy}>
      <${TextField} label="Name" required value=${name}
        onInput=${(e) => { nameCheck(e); setName(e.currentTarget.value); }} />
      <p class="field-hint">The name shows at the top when ${m.name} is active. Nothing else changes.</p>
    <//>`;
}

function ColourDialog({ m, onClose, busy }) {
  const [accent, setAccentValue] = useState(m.accent.toLowerCase());
  const save = async () => {
    const ok = await act(saveWhole((doc) => setAccent(doc, m.index, accent, m.storedName)),
      { done: `${m.name}\u2019s colour saved.` });
    if (ok) onClose();
  };
  return html`
    <${FormDialog} open=${true} title=${`Colour of ${m.name}`} submitLabel="Save colour" onSubmit=${save}
      onClose=${onClose} busy=${busy}>
      <${AccentPicker} label="Colour" value=${accent} onChange=${setAccentValue} who=${m.name} />
      <p class="field-hint">The page takes on the active member\u2019s colour.</p>
    <//>`;
}

// The lines of a delete's warning (written out here: markup would lose the
// spaces at its line breaks).
function whatGoes(s, symbol) {
  const named = (one, names) => {
    const shown = names.filter(Boolean);
    return `${plural(names.length, one)}${shown.length ? ` (${shown.join(', ')})` : ''}`;
  };
  const joined = (items) => (items.length > 1 ? `${items.slice(0, -1).join(', ')} and ${items.at(-1)}` : items[0]);
  const templates = [
    s.coreTemplates ? plural(s.coreTemplates, 'core expense') : '',
    s.budgetTemplates ? plural(s.budgetTemplates, 'budget category', 'budget categories') : '',
  ].filter(Boolean);
  const startFrom = templates.length ? `, and the ${joined(templates)} that new periods start from` : '';
  const lines = [`the usual wage of ${money(s.wage, symbol)}${startFrom}`];
  const owed = [s.debts.length ? named('debt', s.debts) : '', s.cards.length ? named('card', s.cards) : ''].filter(Boolean);
  if (owed.length) lines.push(`${joined(owed)}, with their payments`);
  if (s.investmentPots) lines.push(plural(s.investmentPots, 'investment pot'));
  if (s.periods.length) {
    const locked = s.lockedPeriods ? ` (${s.lockedPeriods} of them locked)` : '';
    const topUps = s.topUps ? ` (${s.topUps} of them top-up contributions)` : '';
    const entries = [
      s.expenses ? `${plural(s.expenses, 'expense')}${topUps}` : '',
      s.incomes ? plural(s.incomes, 'income') : '',
      s.contributions ? plural(s.contributions, 'investment contribution') : '',
    ].filter(Boolean);
    lines.push(`${s.name}\u2019s part in ${plural(s.periods.length, 'period')}${locked}: the wage, `
      + `${entries.map((x) => `${x}, `).join('')}savings pots, balance snapshots, core expenses and budget categories`);
  }
  return lines;
}

function DeleteDialog({ doc, periodIndex, m, onClose, busy, symbol }) {
  const s = useMemo(() => deletionSummary(doc, periodIndex, m.index), [doc, periodIndex, m.index]);
  const remove = async () => {
    // Closed whatever the answer: a refusal shows as a notice, and the list is fresh.
    await act(() => api.deleteProfile(m.index), { done: `${s.name} deleted.` });
    onClose();
  };
  return html`
    <${ConfirmDialog} open=${true} title=${`Delete ${s.name}?`} confirmLabel=${`Delete ${s.name}`}
      onConfirm=${remove} onClose=${onClose} busy=${busy}>
      <p>This deletes ${s.name} with everything that is ${s.name}\u2019s own:</p>
      <ul class="goes">${whatGoes(s, symbol).map((line) => html`<li>${line}</li>`)}</ul>
      <p>What belongs to the whole household stays: the joint account of every period (its transactions, transfers,
        top-ups, allocations and leftover), goals, bill reminders, the mortgage and the category lists.</p>
      ${s.activeChanges && s.activeAfter ? html`<p><strong>${s.activeAfter}</strong> becomes the active member.</p>` : null}
    <//>`;
}

function AddMember({ view, busy }) {
  // Until a colour is chosen, the first one no member has yet.
  const [f, field, reset, setValues] = useForm({ name: '', accent: null });
  const accent = f.accent || freeAccent(view.doc);
  const add = async (e) => {
    e.preventDefault();
    const name = f.name.trim();
    const ok = await act(saveWhole((doc) => addMember(doc, { name, accent })),
      { done: `${name} added to the household.` });
    if (ok) reset();
  };
  return html`
    <${Card} title="Add a member">
      <form class="add-member" onSubmit=${add} aria-label="Add a member">
        <div class="add-member-fields">
          <${TextField} label="Name of the new member" required value=${f.name}
            onInput=${(e) => { nameCheck(e); field('name')(e); }} />
          <${AccentPicker} label="Their colour" value=${accent} who=${f.name.trim() || 'New member'}
            onChange=${(v) => setValues((old) => ({ ...old, accent: v }))} />
          <div class="form-actions"><button type="submit" class="primary" disabled=${busy}>Add member</button></div>
        </div>
        <div class="add-member-notes field-hint">
          <p>A new member starts with nothing of their own: no wage, debts, cards or templates.</p>
          <p>The periods that exist stay as they are. A new period made while the new member is active gives them
            their part of it; until then the current period holds nothing of theirs.</p>
        </div>
      </form>
    <//>`;
}

export function Household({ view, busy }) {
  const members = useMemo(() => membersOf(view.doc, view.index), [view.doc, view.index]);
  const [open, setOpen] = useState(null); // {kind, index, name}
  const close = () => setOpen(null);
  const only = members.length === 1 ? deletionSummary(view.doc, view.index, 0).refused : null;
  // A dialog whose member has gone or changed meanwhile is closed, not shown for another.
  const chosen = open && members[open.index] && members[open.index].storedName === open.name
    && !(open.kind === 'delete' && only) ? members[open.index] : null;
  useEffect(() => { if (open && !chosen) close(); }, [open, chosen]);
  const opener = (kind, m) => () => setOpen({ kind, index: m.index, name: m.storedName });
  return html`
    <div class="screen-grid household">
      <${Card} title="Members">
        <p class="field-hint">Each member keeps their own wage, debts, cards and budget in every period. The page shows the
          active member\u2019s money, in their colour; the joint account is shared.</p>
        <ul class="members">
          ${members.map((m) => html`<${MemberRow} key=${m.index} m=${m} symbol=${view.symbol} busy=${busy}
            onRename=${opener('rename', m)} onColour=${opener('colour', m)} onDelete=${opener('delete', m)}
            deleteNote=${only ? 'only-member-note' : undefined} />`)}
        </ul>
        ${only ? html`<p class="field-hint only-member" id="only-member-note">${only}</p>` : null}
        ${members.length === 0 ? html`<p class="empty">No members yet. Add one below.</p>` : null}
      <//>
      <${AddMember} view=${view} busy=${busy} />
      ${chosen && open.kind === 'rename' ? html`<${RenameDialog} m=${chosen} onClose=${close} busy=${busy} />` : null}
      ${chosen && open.kind === 'colour' ? html`<${ColourDialog} m=${chosen} onClose=${close} busy=${busy} />` : null}
      ${chosen && open.kind === 'delete' ? html`<${DeleteDialog} doc=${view.doc} periodIndex=${view.index} m=${chosen} symbol=${view.symbol}
        onClose=${close} busy=${busy} />` : null}
    </div>`;
}
