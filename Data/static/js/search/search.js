// The search screen: entries of every period and member found by their words
// and filters, with what they come to; choosing one shows it in its period.
import { html, useState, useMemo } from '../lib.js';
import { api } from '../core/api.js';
import { act, getState, reportError } from '../core/store.js';
import { friendlyDate, money } from '../core/format.js';
import { Card, TextField, AmountField, SelectField, Empty } from '../ui/controls.js';
import { EMPTY_FORM, searchBody, filterChoices, matchPlace, matchKind, countLine } from './query.js';

// The last search and its answer stay while the page lives: back from a
// match, the list is where it was.
let kept = { form: EMPTY_FORM, answer: null };

const any = (label) => [{ value: '', label }];
const choices = (names) => names.map((n) => ({ value: n, label: n }));

async function show(match, current) {
  const place = matchPlace(match);
  if (getState().busy) return;
  if (place.period !== current) {
    const ok = await act(() => api.selectPeriod(place.period));
    if (!ok) return;
  }
  location.hash = `#${place.screen}`;
}

function Matches({ answer, view }) {
  const { symbol } = view;
  const profiles = Array.isArray(view.doc.profiles) ? view.doc.profiles : [];
  if (answer.count === 0) return html`<${Empty}>Nothing found. Try fewer words or wider filters.<//>`;
  return html`
    <p class="search-count" role="status">${countLine(answer)}</p>
    <div class="table-wrap">
      <table class="table search-results">
        <thead><tr><th scope="col">Date</th><th scope="col">What</th><th scope="col">Kind</th>
          <th scope="col">Category</th><th scope="col">Period</th><th scope="col" class="num">Amount</th></tr></thead>
        <tbody>
          ${answer.matches.map((m) => html`
            <tr key=${`${m.period}/${m.kind}/${m.member}/${m.index}`}>
              <td>${m.date ? friendlyDate(m.date) : '\u2014'}</td>
              <th scope="row">
                <button type="button" class="link-button" onClick=${() => show(m, view.periodName)}
                  aria-label=${`Show \u201c${m.text || '(no description)'}\u201d in ${m.period}`}>${m.text || '(no description)'}</button>
              </th>
              <td>${matchKind(m, profiles)}</td>
              <td>${m.category ?? ''}</td>
              <td>${m.period}</td>
              <td class="num">${m.kind === 'income' ? '+' : ''}${money(m.amount, symbol)}</td>
            </tr>`)}
        </tbody>
        <tfoot>
          <tr><th scope="row" colspan="5">Total spent less received, of all ${answer.count} ${answer.count === 1 ? 'match' : 'matches'}</th>
            <td class="num search-total">${money(answer.total, symbol)}</td></tr>
        </tfoot>
      </table>
    </div>`;
}

export function Search({ view, busy }) {
  const [form, setForm] = useState(kept.form);
  const [answer, setAnswer] = useState(kept.answer);
  const [problem, setProblem] = useState('');
  const [searching, setSearching] = useState(false);
  const options = useMemo(() => filterChoices(view), [view]);
  const field = (key) => (e) => setForm((f) => ({ ...f, [key]: e.currentTarget.value }));
  const submit = async (e) => {
    e.preventDefault();
    const { body, problem: p } = searchBody(form);
    setProblem(p || '');
    if (p) return;
    setSearching(true);
    try {
      const a = await api.search(body);
      kept = { form, answer: a };
      setAnswer(a);
    } catch (err) {
      reportError(err);
    } finally {
      setSearching(false);
    }
  };
  const clear = () => { kept = { form: EMPTY_FORM, answer: null }; setForm(EMPTY_FORM); setAnswer(null); setProblem(''); };
  return html`
    <div class="screen-grid">
      <${Card} title="Find entries in every period">
        <form class="entry-form search-form" role="search" aria-label="Search every period" onSubmit=${submit}>
          <div class="form-grid">
            <${TextField} label="Words" type="search" value=${form.text} onInput=${field('text')}
              placeholder="e.g. Tesco" hint="Any part of what for, notes, description, category or card" />
            <${SelectField} label="Kind" value=${form.kind} onChange=${field('kind')}
              options=${[...any('Any kind'), { value: 'expense', label: 'Expenses' }, { value: 'income', label: 'Incomes' },
                { value: 'joint', label: 'Joint transactions' }]} />
            <${SelectField} label="Category" value=${form.category} onChange=${field('category')}
              options=${[...any('Any category'), ...choices(options.categories)]} />
            <${SelectField} label="Budget category" value=${form.budget_category} onChange=${field('budget_category')}
              options=${[...any('Any budget category'), ...choices(options.budgetCategories)]} />
            <${SelectField} label="Card" value=${form.card} onChange=${field('card')}
              options=${[...any('Any card or none'), ...choices(options.cards)]} />
            <${AmountField} label="Smallest amount" symbol=${view.symbol} value=${form.min} onInput=${field('min')} />
            <${AmountField} label="Largest amount" symbol=${view.symbol} value=${form.max} onInput=${field('max')} />
            <${TextField} label="From day" type="date" value=${form.from} onInput=${field('from')} />
            <${TextField} label="To day" type="date" value=${form.to} onInput=${field('to')} />
          </div>
          ${problem ? html`<p class="field-error" role="alert">${problem}</p>` : null}
          <div class="form-actions">
            <button type="submit" class="primary" disabled=${searching}>Search</button>
            <button type="button" class="secondary" onClick=${clear} disabled=${searching}>Clear</button>
          </div>
        </form>
      <//>
      ${answer ? html`<${Card} title="Matches"><${Matches} answer=${answer} view=${view} busy=${busy} /><//>` : null}
    </div>`;
}
