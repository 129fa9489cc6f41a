// The household's goals: each with its progress and deadline, changed in
// place, money added to it, and its deletion after saying what goes. Goals belong to no period.
import { html, useState } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { friendlyDate, money, today } from '../core/format.js';
import { amountValue } from '../core/numbers.js';
import { EntryTable } from '../ui/entry_table.js';
import { Card, Money, TextField, AmountField, Empty, DeleteButton, ConfirmDialog, useForm } from '../ui/controls.js';
import { Meter } from '../ui/charts.js';
import { goalRows } from './figures.js';

const goalName = (g) => g.name || '(no name)';

function Deadline({ goal }) {
  const d = goal.deadline;
  if (d.state === 'none') return html`<span class="muted">No deadline</span>`;
  if (d.state === 'text') return html`<span>by ${goal.deadlineText}</span>`;
  const when = html`by ${friendlyDate(goal.deadlineText)}`;
  if (goal.reached) return html`<span>${when}</span>`;
  return html`<span class=${goal.overdue ? 'state-warn' : ''}>${when}${' \u00b7 '}${goal.overdue ? `deadline passed ${d.relative}` : d.relative}</span>`;
}

// Money added to a goal, in a row below its own.
function Contribute({ goal, symbol, busy, span }) {
  const [amount, setAmount] = useState('');
  const name = goalName(goal);
  const contribute = async (e) => {
    e.preventDefault();
    const a = amountValue(amount);
    const ok = await act(() => api.contributeGoal(goal.index, a), { done: `${money(a, symbol)} added to \u201c${name}\u201d.` });
    if (ok) setAmount('');
  };
  return html`
    <tr class="goal-add-row"><td colspan=${span}>
      <form class="goal-actions" onSubmit=${contribute} aria-label=${`Add to goal ${name}`}>
        ${goal.canContribute ? html`
          <${AmountField} label="Amount to add" aria-label=${`Amount to add to ${name}`} symbol=${symbol} required
            value=${amount} onInput=${(e) => setAmount(e.currentTarget.value)} />
          <button type="submit" class="secondary" disabled=${busy}>Add to goal</button>`
          : html`<p class="warning small">This goal has no amount reached on record, so Velmora cannot add to it.</p>`}
      </form>
    </td></tr>`;
}

function Progress({ goal, symbol }) {
  const name = goalName(goal);
  const percentText = goal.percent === null ? 'no target' : `${goal.percent}%`;
  return html`
    <div class="goal-progress">
      <${Money} value=${goal.current} symbol=${symbol} />
      <${Meter} spent=${Math.max(goal.current, 0)} allocated=${goal.target} state=${goal.overdue ? 'warn' : 'ok'}
        label=${`${name}: ${money(goal.current, symbol)} of ${money(goal.target, symbol)}, ${percentText}`} />
      <span class="small">${goal.reached ? 'Target reached' : html`<${Money} value=${goal.remaining} symbol=${symbol} /> to go`}
        ${' \u00b7 '}<strong>${percentText}</strong></span>
    </div>`;
}

// The row that adds money spans the four columns and the buttons' cell.
const GOAL_SPAN = 5;

function goalColumns(symbol) {
  return [
    { id: 'name', head: 'Goal', sort: 'text', rowHeader: true, value: (g) => g.name,
      cell: (g) => html`${goalName(g)}${g.reached ? html` <span class="badge open">Reached</span>` : null}`,
      edit: { key: 'name', kind: 'text' } },
    { id: 'target', head: 'Target', sort: 'amount', num: true, value: (g) => g.target,
      cell: (g) => html`<${Money} value=${g.target} symbol=${symbol} />`, edit: { key: 'target', kind: 'amount' } },
    { id: 'progress', head: 'Saved', sort: 'amount', value: (g) => g.current, cell: (g) => html`<${Progress} goal=${g} symbol=${symbol} />` },
    { id: 'deadline', head: 'Deadline', sort: 'date', value: (g) => g.deadlineText,
      text: (g) => `${g.deadlineText} ${friendlyDate(g.deadlineText)}`, cell: (g) => html`<${Deadline} goal=${g} />`,
      edit: { key: 'deadline', kind: 'date', optional: true } },
  ];
}

function AddGoal({ view, busy }) {
  const [f, field, reset] = useForm({ name: '', target: '', deadline: '' });
  const add = async (e) => {
    e.preventDefault();
    const name = f.name.trim();
    const ok = await act(() => api.addGoal({ name, target: amountValue(f.target), deadline: f.deadline }),
      { done: `Goal \u201c${name}\u201d added.` });
    if (ok) reset();
  };
  return html`
    <form class="entry-form add-goal" onSubmit=${add} aria-label="Add a goal">
      <h3>New goal</h3>
      <div class="form-grid">
        <${TextField} label="Goal" required value=${f.name} onInput=${field('name')} placeholder="e.g. New car" />
        <${AmountField} label="Target" symbol=${view.symbol} required min="0" value=${f.target} onInput=${field('target')} />
        <${TextField} label="Deadline (optional)" type="date" value=${f.deadline} onInput=${field('deadline')} />
        <div class="form-actions"><button type="submit" class="primary" disabled=${busy}>Add goal</button></div>
      </div>
    </form>`;
}

export function Goals({ view, busy }) {
  const { symbol } = view;
  const [confirming, setConfirming] = useState(null);
  const goals = goalRows(view.doc.goals, today());
  const c = confirming === null ? null : goals.find((g) => g.index === confirming) || null;
  const remove = async () => {
    const ok = await act(() => api.deleteGoal(c.index), { done: `Goal \u201c${goalName(c)}\u201d deleted.` });
    if (ok) setConfirming(null);
  };
  return html`
    <${Card} title="Goals">
      <p class="field-hint">The household\u2019s goals, kept across periods. Adding to a goal only records progress: no pot or expense changes.</p>
      ${goals.length === 0 ? html`<${Empty}>No goals yet.<//>` : html`
        <${EntryTable} caption="The household\u2019s goals" columns=${goalColumns(symbol)} rows=${goals.map((g) => ({ record: g, index: g.index }))}
          nouns=${['goal', 'goals']} label=${goalName} total=${{ head: 'Saved', amount: (g) => g.current }} symbol=${symbol} busy=${busy}
          onSave=${(body) => act(() => api.editGoal(body), { done: 'Goal saved.' })}
          actions=${({ record: g }) => html`<${DeleteButton} what=${`goal ${goalName(g)}`} disabled=${busy}
            onClick=${() => setConfirming(g.index)} />`}
          after=${({ record: g }) => html`<${Contribute} key=${`add-${g.index}`} goal=${g} symbol=${symbol} busy=${busy} span=${GOAL_SPAN} />`} />`}
      <${AddGoal} view=${view} busy=${busy} />
      ${c ? html`<${ConfirmDialog} open=${true} title="Delete this goal?" confirmLabel="Delete goal" busy=${busy}
        onClose=${() => setConfirming(null)} onConfirm=${remove}>
        <p>The goal <strong>\u201c${goalName(c)}\u201d</strong> goes, with its target of ${money(c.target, symbol)}${' '}
          and the ${money(c.current, symbol)} recorded as reached.</p>
        <p>No money moves: your savings pots and expenses stay as they are.</p>
      <//>` : null}
    <//>`;
}
