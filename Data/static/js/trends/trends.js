// The Trends screen: the household across all its periods.
import { html, useMemo } from '../lib.js';
import { Card, Empty } from '../ui/controls.js';
import { periodSeries, balanceSeries, goalProgress } from './series.js';
import { MoneyTrendChart, BalancesChart, GoalsChart } from './charts.js';

export function Trends({ view }) {
  const { doc, index, profileIndex, symbol } = view;
  const series = useMemo(() => periodSeries(index, profileIndex), [index, profileIndex]);
  const debts = useMemo(() => balanceSeries(index, profileIndex, 'debt_snapshots'), [index, profileIndex]);
  const cards = useMemo(() => balanceSeries(index, profileIndex, 'card_snapshots'), [index, profileIndex]);
  const goals = useMemo(() => goalProgress(doc), [doc]);
  return html`
    <div class="screen-grid">
      <${Card} title="Money across periods">
        ${series.labels.length ? html`<${MoneyTrendChart} series=${series} symbol=${symbol} />`
          : html`<${Empty}>No periods yet. Each new period adds a point here.<//>`}
      <//>
      <div class="columns">
        <${Card} title="Debt balances">
          ${debts.series.length ? html`<${BalancesChart} balances=${debts} symbol=${symbol} what="Debt" />`
            : html`<${Empty}>No debt balances recorded in any period yet.<//>`}
        <//>
        <${Card} title="Card balances">
          ${cards.series.length ? html`<${BalancesChart} balances=${cards} symbol=${symbol} what="Card" />`
            : html`<${Empty}>No card balances recorded in any period yet.<//>`}
        <//>
      </div>
      <${Card} title="Goal progress">
        ${goals.length ? html`<${GoalsChart} goals=${goals} symbol=${symbol} />` : html`<${Empty}>No goals yet.<//>`}
      <//>
    </div>`;
}
