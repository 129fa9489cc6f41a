// The Trends screen: the household across all its periods.
import { html, useMemo, useState } from '../lib.js';
import { Card, Empty, SelectField } from '../ui/controls.js';
import { periodSeries, balanceSeries, goalProgress, rangeChoices, indexInRange } from './series.js';
import { MoneyTrendChart, BalancesChart, GoalsChart } from './charts.js';

// The range chosen stays while the page lives: a switch of period redraws
// the screen, and the range is still the person's.
let keptRange = { from: '', to: '' };

// From and to over the household's periods; empty is the first (last) period.
function RangePicker({ choices, range, onChange }) {
  const set = (key) => (e) => onChange({ ...range, [key]: e.currentTarget.value });
  const whole = !range.from && !range.to;
  return html`
    <div class="form-grid trends-range" role="group" aria-label="Periods shown">
      <${SelectField} label="From period" value=${range.from} onChange=${set('from')}
        options=${[{ value: '', label: 'The first' }, ...choices]} />
      <${SelectField} label="To period" value=${range.to} onChange=${set('to')}
        options=${[{ value: '', label: 'The latest' }, ...choices]} />
      <div class="form-actions">
        <button type="button" class="secondary" disabled=${whole} onClick=${() => onChange({ from: '', to: '' })}>Show every period</button>
      </div>
    </div>`;
}

export function Trends({ view }) {
  const { doc, index: all, profileIndex, symbol } = view;
  const [range, setRange] = useState(keptRange);
  const choose = (r) => { keptRange = r; setRange(r); };
  const choices = useMemo(() => rangeChoices(all), [all]);
  const index = useMemo(() => indexInRange(all, range.from, range.to), [all, range.from, range.to]);
  const series = useMemo(() => periodSeries(index, profileIndex), [index, profileIndex]);
  const debts = useMemo(() => balanceSeries(index, profileIndex, 'debt_snapshots'), [index, profileIndex]);
  const cards = useMemo(() => balanceSeries(index, profileIndex, 'card_snapshots'), [index, profileIndex]);
  const goals = useMemo(() => goalProgress(doc), [doc]);
  const where = range.from || range.to ? 'in these periods' : 'in any period yet';
  return html`
    <div class="screen-grid">
      <${Card} title="Money across periods">
        ${choices.length > 1 ? html`<${RangePicker} choices=${choices} range=${range} onChange=${choose} />` : null}
        ${series.labels.length ? html`<${MoneyTrendChart} series=${series} symbol=${symbol} />`
          : html`<${Empty}>No periods yet. Each new period adds a point here.<//>`}
      <//>
      <div class="columns">
        <${Card} title="Debt balances">
          ${debts.series.length ? html`<${BalancesChart} balances=${debts} symbol=${symbol} what="Debt" />`
            : html`<${Empty}>No debt balances recorded ${where}.<//>`}
        <//>
        <${Card} title="Card balances">
          ${cards.series.length ? html`<${BalancesChart} balances=${cards} symbol=${symbol} what="Card" />`
            : html`<${Empty}>No card balances recorded ${where}.<//>`}
        <//>
      </div>
      <${Card} title="Goal progress">
        ${goals.length ? html`<${GoalsChart} goals=${goals} symbol=${symbol} />` : html`<${Empty}>No goals yet.<//>`}
      <//>
    </div>`;
}
