// First run: a few short steps that set up the household, then one request.
import { html, useState, useRef, useEffect } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { money } from '../core/format.js';
import { TextField, AmountField, SelectField } from '../ui/controls.js';
import { CURRENCIES, currencyByCode, currencyLabel } from '../model/currencies.js';
import { setupBody, emptyWizard, cleanList, namelessRows } from './setup_body.js';

const STEPS = ['About you', 'Income and fixed costs', 'Debts and cards', 'Categories', 'Check and finish'];
// The row lists of each step, whose rows need a name once they hold an amount.
const STEP_LISTS = { 1: ['coreExpenses'], 2: ['debts', 'cards'] };

// Rows of a small table that the user adds to and removes from. nameless:
// the positions of rows to mark as holding an amount without a name.
function Rows({ title, noun, rows, columns, onChange, blank, symbol, nameless = [] }) {
  const update = (i, key, value) => onChange(rows.map((r, j) => (j === i ? { ...r, [key]: value } : r)));
  const box = useRef(null);
  const added = useRef(false);
  // A new row takes the focus, so typing goes on in it.
  useEffect(() => {
    if (!added.current || !box.current) return;
    added.current = false;
    const last = box.current.querySelectorAll('.row-fields');
    const first = last.length ? last[last.length - 1].querySelector('input') : null;
    if (first) first.focus();
  }, [rows.length]);
  const add = () => { added.current = true; onChange([...rows, { ...blank }]); };
  return html`
    <fieldset class="rows" ref=${box}>
      <legend>${title}</legend>
      ${rows.length === 0 ? html`<p class="empty">None yet.</p>` : null}
      ${rows.map((r, i) => {
        const unnamed = nameless.includes(i);
        const errorId = `${noun.replace(/\s+/g, '-').toLowerCase()}-${i + 1}-unnamed`;
        return html`
        <div class=${unnamed ? 'row-fields row-unnamed' : 'row-fields'} key=${i}>
          ${columns.map((c) => c.amount
            ? html`<${AmountField} label=${c.label} symbol=${c.percent ? '' : symbol} aria-label=${`${noun} ${i + 1} ${c.label.toLowerCase()}`}
                value=${r[c.key]} onInput=${(e) => update(i, c.key, e.currentTarget.value)} />`
            : html`<${TextField} label=${c.label} aria-label=${`${noun} ${i + 1} ${c.label.toLowerCase()}`}
                value=${r[c.key]} onInput=${(e) => update(i, c.key, e.currentTarget.value)}
                aria-invalid=${unnamed && c.key === 'name' ? 'true' : undefined}
                aria-describedby=${unnamed && c.key === 'name' ? errorId : undefined} />`)}
          <button type="button" class="ghost small" aria-label=${`Remove ${noun.toLowerCase()} ${i + 1}`}
            onClick=${() => onChange(rows.filter((_, j) => j !== i))}>Remove</button>
          ${unnamed ? html`<p class="list-error" id=${errorId} role="alert">${noun} ${i + 1} has an amount but no name.
            Give it a name, or remove it if it is not wanted.</p>` : null}
        </div>`;
      })}
      <button type="button" class="secondary" onClick=${add}>Add ${noun.toLowerCase()}</button>
    </fieldset>`;
}

// A list of names shown as chips, with a field to add one.
function NameList({ title, singular, hint, names, onChange }) {
  const [draft, setDraft] = useState('');
  const add = () => {
    const next = cleanList([...names, draft]);
    onChange(next);
    setDraft('');
  };
  return html`
    <fieldset class="rows">
      <legend>${title}</legend>
      <p class="field-hint">${hint}</p>
      <ul class="chips" aria-label=${title}>
        ${names.map((n) => html`<li class="chip" key=${n}>${n}
          <button type="button" class="chip-remove" aria-label=${`Remove ${n} from ${title.toLowerCase()}`}
            onClick=${() => onChange(names.filter((x) => x !== n))}>\u2715</button></li>`)}
      </ul>
      <div class="inline-add">
        <${TextField} label=${`New ${singular}`}
          value=${draft} onInput=${(e) => setDraft(e.currentTarget.value)}
          onKeyDown=${(e) => { if (e.key === 'Enter') { e.preventDefault(); if (draft.trim()) add(); } }} />
        <button type="button" class="secondary" disabled=${!draft.trim()} onClick=${add}>Add</button>
      </div>
    </fieldset>`;
}

export function SetupWizard() {
  const [step, setStep] = useState(0);
  const [w, setW] = useState(emptyWizard);
  const [busy, setBusy] = useState(false);
  // Set once Next found a row with an amount but no name: from then on such
  // rows are marked as they stand.
  const [checking, setChecking] = useState(false);
  const headingRef = useRef(null);
  const formRef = useRef(null);
  const set = (key) => (value) => setW((old) => ({ ...old, [key]: value }));
  const input = (key) => (e) => set(key)(e.currentTarget.value);
  useEffect(() => { if (headingRef.current) headingRef.current.focus(); }, [step]);

  const body = setupBody(w);
  const nameless = namelessRows(w);
  const marked = (list) => (checking ? nameless[list] : []);
  // The first step, from 1 up to last, that still has a nameless row.
  const unfinished = (last) => Object.keys(STEP_LISTS).map(Number)
    .find((s) => s <= last && STEP_LISTS[s].some((list) => nameless[list].length > 0));
  const symbol = currencyByCode(w.currency).symbol;
  const finish = async () => {
    setBusy(true);
    await act(() => api.setup(body), { done: 'Your household is set up.', refreshMeta: true });
    setBusy(false);
  };
  const next = (e) => {
    e.preventDefault();
    // Nothing goes on, and nothing is sent, while a row with an amount has no name.
    const stuck = unfinished(step);
    if (stuck !== undefined) {
      setChecking(true);
      if (stuck !== step) { setStep(stuck); return; }
      // Once the rows are marked: to the first name wanted.
      setTimeout(() => {
        const first = formRef.current && formRef.current.querySelector('input[aria-invalid="true"]');
        if (first) first.focus();
      }, 0);
      return;
    }
    if (step < STEPS.length - 1) setStep(step + 1);
    else finish();
  };

  return html`
    <main class="wizard" aria-labelledby="wizard-title">
      <div class="wizard-box">
        <p class="brand-large">Velmora</p>
        <h1 id="wizard-title" tabindex="-1" ref=${headingRef}>Set up your household \u2014 ${STEPS[step]}</h1>
        <ol class="steps" aria-label="Setup steps">
          ${STEPS.map((s, i) => html`<li class=${i === step ? 'current' : i < step ? 'done' : ''}
            aria-current=${i === step ? 'step' : undefined}>${s}</li>`)}
        </ol>
        <form onSubmit=${next} class="wizard-form" ref=${formRef}>
          ${step === 0 && html`
            <p class="lead">Velmora keeps your household\u2019s money one pay period at a time. A few questions to start.</p>
            <${TextField} label="Your name" value=${w.userName} onInput=${input('userName')} autocomplete="given-name" />
            <${SelectField} label="Currency" value=${w.currency} onChange=${input('currency')}
              options=${CURRENCIES.map((c) => ({ value: c.code, label: currencyLabel(c) }))} />`}
          ${step === 1 && html`
            <${AmountField} label="Your wage per period" symbol=${symbol} value=${w.wage} onInput=${input('wage')} />
            <${Rows} title="Core expenses (fixed costs every period)" noun="Core expense" symbol=${symbol}
              rows=${w.coreExpenses} onChange=${set('coreExpenses')} blank=${{ name: '', amount: '' }}
              nameless=${marked('coreExpenses')}
              columns=${[{ key: 'name', label: 'Name' }, { key: 'amount', label: 'Amount', amount: true }]} />`}
          ${step === 2 && html`
            <${Rows} title="Debts" noun="Debt" symbol=${symbol} rows=${w.debts} onChange=${set('debts')} nameless=${marked('debts')}
              blank=${{ name: '', balance: '', apr: '', minPayment: '' }}
              columns=${[{ key: 'name', label: 'Name' }, { key: 'balance', label: 'Balance owed', amount: true },
                { key: 'apr', label: 'APR %', amount: true, percent: true }, { key: 'minPayment', label: 'Minimum payment', amount: true }]} />
            <${Rows} title="Cards" noun="Card" symbol=${symbol} rows=${w.cards} onChange=${set('cards')} nameless=${marked('cards')}
              blank=${{ name: '', balance: '', limit: '' }}
              columns=${[{ key: 'name', label: 'Name' }, { key: 'balance', label: 'Balance', amount: true },
                { key: 'limit', label: 'Credit limit', amount: true }]} />`}
          ${step === 3 && html`
            <${NameList} title="Joint categories" singular="joint category" names=${w.joint} onChange=${set('joint')}
              hint="What the joint account you share with your partner pays for." />
            <${NameList} title="Personal categories" singular="personal category" names=${w.personal} onChange=${set('personal')}
              hint="How you sort your own spending." />
            <${NameList} title="Savings pots" singular="savings pot" names=${w.savings} onChange=${set('savings')}
              hint="Where you put money aside; every period starts with these pots." />`}
          ${step === 4 && html`
            <dl class="summary">
              <dt>Name</dt><dd>${body.user_name || '\u2014'}</dd>
              <dt>Currency</dt><dd>${currencyLabel(currencyByCode(w.currency))}</dd>
              <dt>Wage per period</dt><dd>${money(body.wage, symbol)}</dd>
              <dt>Core expenses</dt><dd>${body.core_expenses.length
                ? body.core_expenses.map((e) => `${e.name} ${money(e.amount, symbol)}`).join(', ') : 'none'}</dd>
              <dt>Debts</dt><dd>${body.cards_debts.debts.map((d) => d.name).join(', ') || 'none'}</dd>
              <dt>Cards</dt><dd>${body.cards_debts.cards.map((c) => c.name).join(', ') || 'none'}</dd>
              <dt>Joint categories</dt><dd>${body.categories.joint.join(', ') || 'none'}</dd>
              <dt>Personal categories</dt><dd>${body.categories.personal.join(', ') || 'none'}</dd>
              <dt>Savings pots</dt><dd>${body.categories.savings.join(', ') || 'none'}</dd>
            </dl>
            <p class="field-hint">You can change the category lists later; everything else is kept per period.</p>`}
          <div class="wizard-actions">
            ${step > 0 ? html`<button type="button" class="ghost" onClick=${() => setStep(step - 1)}>Back</button>` : html`<span></span>`}
            <button type="submit" class="primary" disabled=${busy}>${step === STEPS.length - 1 ? 'Finish setup' : 'Next'}</button>
          </div>
        </form>
      </div>
    </main>`;
}

