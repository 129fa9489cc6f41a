// The active member's debts and cards: their figures, payments and deletes, and
// the forms that add them.
import { html } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { fval, amountValue } from '../core/numbers.js';
import { Card, Money, TextField, AmountField, SelectField, useForm } from '../ui/controls.js';
import { LiabilityTable } from './liability_table.js';
import { entriesOf, textOf } from '../model/values.js';
import { utilisation, rateText, isPaidOff } from './figures.js';

const DEBT_TYPES = ['Personal Loan', 'Car Finance', 'Student Loan', 'Overdraft', 'Other'];
const CARD_TYPES = ['Credit Card', 'Store Card', 'Charge Card'];

// A stored status as it is written; the page adds none of its own.
function Status({ value }) {
  if (value === undefined || value === null || value === '') return html`<span class="muted">\u2014</span>`;
  const text = textOf(value);
  const tone = text === 'Paid Off' ? 'paid' : text === 'Active' ? 'active' : '';
  return html`<span class=${`badge status ${tone}`}>${text}</span>`;
}

const DEBT = {
  noun: 'debt',
  Noun: 'Debt',
  nouns: ['debt', 'debts'],
  caption: 'Your debts',
  empty: 'No debts recorded.',
  paysOff: 'This pays the debt off: it will be marked Paid Off.',
  balanceOf: (d) => d.current_balance,
  // Nothing is left to pay on a debt marked Paid Off.
  settled: isPaidOff,
  pay: (index, amount, note) => api.payDebt(index, amount, note),
  remove: (index) => api.deleteDebt(index),
  edit: (body) => api.editDebt(body),
};

const CARD = {
  noun: 'card',
  Noun: 'Card',
  nouns: ['card', 'cards'],
  caption: 'Your cards',
  empty: 'No cards recorded.',
  paysOff: 'This clears the card\u2019s balance.',
  balanceOf: (c) => c.balance,
  pay: (index, amount, note) => api.payCard(index, amount, note),
  remove: (index) => api.deleteCard(index),
  edit: (body) => api.editCard(body),
};

function Utilisation({ card }) {
  const u = utilisation(card);
  if (!u) return html`<span class="muted" title="No credit limit recorded">\u2014</span>`;
  return html`<span class=${`util util-${u.state}`}>${u.text}${u.words ? html` <span class="small">${u.words}</span>` : null}</span>`;
}

function columnsFor(symbol) {
  const amount = (key, head) => ({ id: key, head, sort: 'amount', num: true, value: (r) => r[key],
    cell: (r) => html`<${Money} value=${r[key]} symbol=${symbol} />`, edit: { key, kind: 'amount' } });
  const name = { id: 'name', head: 'Name', sort: 'text', rowHeader: true, value: (r) => r.name,
    cell: (r) => textOf(r.name) || '(no name)', edit: { key: 'name', kind: 'text' } };
  const type = (types) => ({ id: 'type', head: 'Type', sort: 'text', value: (r) => r.type,
    edit: { key: 'type', kind: 'select', options: types } });
  const status = { id: 'status', head: 'Status', sort: 'text', value: (r) => r.status, cell: (r) => html`<${Status} value=${r.status} />` };
  return {
    debts: [
      name, type(DEBT_TYPES),
      amount('current_balance', 'Balance'),
      amount('original_balance', 'Original'),
      { id: 'apr', head: 'APR', sort: 'amount', num: true, value: (r) => r.apr, cell: (r) => rateText(r.apr),
        edit: { key: 'apr', kind: 'number' } },
      amount('min_payment', 'Minimum payment'),
      status,
    ],
    cards: [
      name, type(CARD_TYPES),
      amount('balance', 'Balance'),
      amount('limit', 'Limit'),
      { id: 'utilisation', head: 'Utilisation', num: true, value: () => '', cell: (r) => html`<${Utilisation} card=${r} />` },
      status,
      { id: 'notes', head: 'Notes', sort: 'text', value: (r) => r.notes, edit: { key: 'notes', kind: 'text' } },
    ],
  };
}

const NO_PROFILE = 'No household member is active, so nothing can be added here.';

function AddDebt({ view, busy }) {
  const [f, field, reset] = useForm({ name: '', type: 'Other', original_balance: '', current_balance: '', apr: '', min_payment: '' });
  const add = async (e) => {
    e.preventDefault();
    const name = f.name.trim();
    const ok = await act(() => api.addDebt({
      name, type: f.type, original_balance: amountValue(f.original_balance), current_balance: amountValue(f.current_balance),
      apr: fval(f.apr), min_payment: amountValue(f.min_payment),
    }), { done: `Debt \u201c${name}\u201d added.` });
    if (ok) reset();
  };
  return html`
    <form class="entry-form add-form" onSubmit=${add} aria-label="Add a debt">
      <h3>Add a debt</h3>
      <fieldset class="form-grid" disabled=${!view.profile}>
        <${TextField} label="Debt name" required value=${f.name} onInput=${field('name')} placeholder="e.g. Car loan" />
        <${SelectField} label="Debt type" value=${f.type} onChange=${field('type')} options=${DEBT_TYPES} />
        <${AmountField} label="Amount first owed" symbol=${view.symbol} value=${f.original_balance} onInput=${field('original_balance')} />
        <${AmountField} label="Owed now" symbol=${view.symbol} required value=${f.current_balance} onInput=${field('current_balance')} />
        <${TextField} label="APR (%)" type="number" step="any" value=${f.apr} onInput=${field('apr')} />
        <${AmountField} label="Minimum payment" symbol=${view.symbol} value=${f.min_payment} onInput=${field('min_payment')} />
        <div class="form-actions"><button type="submit" class="primary" disabled=${busy || !view.profile}>Add debt</button></div>
      </fieldset>
      ${view.profile ? null : html`<p class="field-hint">${NO_PROFILE}</p>`}
    </form>`;
}

function AddCard({ view, busy }) {
  const [f, field, reset] = useForm({ name: '', type: 'Credit Card', balance: '', limit: '', notes: '' });
  const add = async (e) => {
    e.preventDefault();
    const name = f.name.trim();
    const ok = await act(() => api.addCard({ name, type: f.type, balance: amountValue(f.balance), limit: amountValue(f.limit), notes: f.notes }),
      { done: `Card \u201c${name}\u201d added.` });
    if (ok) reset();
  };
  return html`
    <form class="entry-form add-form" onSubmit=${add} aria-label="Add a card">
      <h3>Add a card</h3>
      <fieldset class="form-grid" disabled=${!view.profile}>
        <${TextField} label="Card name" required value=${f.name} onInput=${field('name')} placeholder="e.g. Visa" />
        <${SelectField} label="Card type" value=${f.type} onChange=${field('type')} options=${CARD_TYPES} />
        <${AmountField} label="Card balance" symbol=${view.symbol} value=${f.balance} onInput=${field('balance')} />
        <${AmountField} label="Credit limit" symbol=${view.symbol} value=${f.limit} onInput=${field('limit')} />
        <${TextField} label="Card notes" value=${f.notes} onInput=${field('notes')} />
        <div class="form-actions"><button type="submit" class="primary" disabled=${busy || !view.profile}>Add card</button></div>
      </fieldset>
      ${view.profile ? null : html`<p class="field-hint">${NO_PROFILE}</p>`}
    </form>`;
}

const listOf = (view, key) => entriesOf(view.profile ? view.profile[key] : null);

export function Debts({ view, busy }) {
  const entries = listOf(view, 'debts');
  return html`
    <${Card} title="Debts">
      <${LiabilityTable} kind=${DEBT} entries=${entries} columns=${columnsFor(view.symbol).debts} symbol=${view.symbol} busy=${busy} />
      <${AddDebt} view=${view} busy=${busy} />
    <//>`;
}

export function Cards({ view, busy }) {
  const entries = listOf(view, 'cards');
  return html`
    <${Card} title="Cards">
      <${LiabilityTable} kind=${CARD} entries=${entries} columns=${columnsFor(view.symbol).cards} symbol=${view.symbol} busy=${busy} />
      <${AddCard} view=${view} busy=${busy} />
    <//>`;
}
