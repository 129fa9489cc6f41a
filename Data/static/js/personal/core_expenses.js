// The member's core expenses: the template every new period copies. An edit or
// delete reaches the current period's entry at the same position too.
import { html } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { plainAmount, money } from '../core/format.js';
import { amountValue, sumOf } from '../core/numbers.js';
import { Card, Money, TextField, AmountField, Empty, ConfirmDelete, useForm, useDraft } from '../ui/controls.js';

function CoreRow({ entry, copy, index, view, busy }) {
  const name = typeof entry.name === 'string' ? entry.name : String(entry.name ?? '');
  const amount = plainAmount(entry.amount);
  const [draft, setDraft, fields] = useDraft({ name, amount }, (d) => [d.name, amountValue(d.amount)]);
  const nameChanged = draft.name !== name;
  const amountChanged = amountValue(draft.amount) !== amountValue(amount);
  const save = (e) => {
    e.preventDefault();
    // Only what changed is sent, so the period's entry keeps the rest of its own.
    const change = {};
    if (nameChanged) change.name = draft.name;
    if (amountChanged) change.amount = amountValue(draft.amount);
    act(() => api.editCoreExpense(index, change), { done: `Core expense \u201c${draft.name}\u201d saved.` });
  };
  return html`
    <li class="core-row">
      <form ref=${fields} onSubmit=${save} class="core-form" aria-label=${`Core expense ${name}`}>
        <${TextField} label="Name" aria-label=${`Name of core expense ${index + 1}`} value=${draft.name}
          onInput=${(e) => setDraft({ ...draft, name: e.currentTarget.value })} />
        <${AmountField} label="Amount" aria-label=${`Amount of core expense ${index + 1}`} symbol=${view.symbol} required
          value=${draft.amount} onInput=${(e) => setDraft({ ...draft, amount: e.currentTarget.value })} />
        <div class="core-period">
          <span class="field-label">This period</span>
          ${copy ? html`<${Money} value=${copy.amount} symbol=${view.symbol} />` : html`<span class="muted">\u2014</span>`}
        </div>
        <div class="form-actions">
          <button type="submit" class="secondary" aria-label=${`Save core expense ${name}`}
            disabled=${busy || !(nameChanged || amountChanged)}>Save</button>
          <${ConfirmDelete} what=${`core expense ${name}`} busy=${busy} title=${`Delete the core expense \u201c${name}\u201d?`}
            confirmLabel="Delete core expense"
            onConfirm=${() => act(() => api.deleteCoreExpense(index), { done: `Core expense \u201c${name}\u201d deleted.` })}>
            <p><strong>${name}</strong> goes from your core expenses, so new periods start without it.</p>
            ${copy ? html`<p>Its copy in the current period (${money(copy.amount, view.symbol)}) goes too.</p>` : null}
          <//>
        </div>
      </form>
    </li>`;
}

export function CoreExpenses({ view, busy }) {
  const [f, field, reset] = useForm({ name: '', amount: '' });
  const template = view.profile && Array.isArray(view.profile.global_core_expenses) ? view.profile.global_core_expenses : [];
  const copies = view.slot && Array.isArray(view.slot.core_expenses) ? view.slot.core_expenses : [];
  const add = async (e) => {
    e.preventDefault();
    const ok = await act(() => api.addCoreExpense({ name: f.name.trim(), amount: amountValue(f.amount) }), { done: 'Core expense added.' });
    if (ok) reset();
  };
  return html`
    <${Card} title="Core expenses">
      <p class="field-hint">Fixed costs every period. Changes here also apply to the current period; other periods keep theirs.
        This period: <${Money} value=${sumOf(copies)} symbol=${view.symbol} /> in total.</p>
      ${template.length === 0 ? html`<${Empty}>No core expenses yet.<//>` : html`
        <ul class="core-list">${template.map((entry, i) => html`<${CoreRow} key=${i} index=${i} entry=${entry || {}}
          copy=${copies[i]} view=${view} busy=${busy} />`)}</ul>`}
      <form class="entry-form" onSubmit=${add} aria-label="Add a core expense">
        <div class="form-grid">
          <${TextField} label="New core expense" required value=${f.name} onInput=${field('name')} placeholder="e.g. Rent" />
          <${AmountField} label="Monthly amount" symbol=${view.symbol} required value=${f.amount} onInput=${field('amount')} />
          <div class="form-actions"><button type="submit" class="primary" disabled=${busy}>Add core expense</button></div>
        </div>
      </form>
    <//>`;
}
