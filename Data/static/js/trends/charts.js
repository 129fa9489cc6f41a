// The trends' charts: money across periods, debt and card balances from the
// snapshots, and goal progress.
import { html, useMemo } from '../lib.js';
import { money } from '../core/format.js';
import { ChartView, PALETTE, accentColour, moneyOptions } from '../ui/chart.js';

const shown = (v, symbol) => (v === null ? '\u2014' : money(v, symbol));

// series: periodSeries(index, position).
export function MoneyTrendChart({ series, symbol }) {
  const config = useMemo(() => {
    const line = (label, data, colour, extra = {}) => ({
      label, data, borderColor: colour, backgroundColor: colour, pointRadius: data.length > 40 ? 0 : 3,
      borderWidth: 2, tension: 0.2, spanGaps: false, ...extra,
    });
    return {
      type: 'line',
      data: {
        labels: series.labels,
        datasets: [
          line('Money in', series.moneyIn, accentColour()),
          line('Money out', series.moneyOut, '#f0616d'),
          line('Savings', series.savings, '#5b8def'),
        ],
      },
      options: moneyOptions(symbol),
    };
  }, [series, symbol]);
  const n = series.labels.length;
  const summary = n === 0 ? 'No periods yet'
    : `Money in, money out and savings across ${n} period${n === 1 ? '' : 's'}, from ${series.labels[0]} to ${series.labels[n - 1]}`;
  return html`<${ChartView} config=${config} summary=${summary} caption="Money across periods"
    table=${{
      columns: ['Period', 'Money in', 'Money out', 'Savings'],
      rows: series.names.map((name, i) => [name, shown(series.moneyIn[i], symbol), shown(series.moneyOut[i], symbol),
        shown(series.savings[i], symbol)]),
    }} />`;
}

// balances: balanceSeries(index, position, key); what: "Debt" or "Card".
export function BalancesChart({ balances, symbol, what }) {
  const config = useMemo(() => ({
    type: 'line',
    data: {
      labels: balances.labels,
      datasets: balances.series.map((s, i) => ({
        label: s.name, data: s.values, borderColor: PALETTE[i % PALETTE.length], backgroundColor: PALETTE[i % PALETTE.length],
        pointRadius: s.values.length > 40 ? 0 : 3, borderWidth: 2,
      })),
    },
    options: moneyOptions(symbol),
  }), [balances, symbol]);
  const summary = `${what} balances across periods: ` + balances.series.map((s) => {
    const last = [...s.values].reverse().find((v) => v !== null);
    return `${s.name} ${last === undefined ? 'no balance' : `latest ${money(last, symbol)}`}`;
  }).join(', ');
  return html`<${ChartView} config=${config} summary=${summary} caption=${`${what} balances across periods`}
    table=${{
      columns: ['Period', ...balances.series.map((s) => s.name)],
      rows: balances.names.map((name, i) => [name, ...balances.series.map((s) => shown(s.values[i], symbol))]),
    }} />`;
}

// goals: goalProgress(doc).
export function GoalsChart({ goals, symbol }) {
  const config = useMemo(() => {
    // Saved and still to save side by side on one bar, which is the target.
    const options = moneyOptions(symbol, { axis: 'x', stacked: true });
    return {
      type: 'bar',
      data: {
        labels: goals.map((g) => g.name),
        datasets: [
          { label: 'Saved', data: goals.map((g) => g.current), backgroundColor: accentColour(), maxBarThickness: 28 },
          { label: 'Still to save', data: goals.map((g) => Math.max(Math.round((g.target - g.current) * 100) / 100, 0)),
            backgroundColor: '#2f3547', maxBarThickness: 28 },
        ],
      },
      options: { ...options, interaction: { mode: 'index', intersect: false, axis: 'y' } },
    };
  }, [goals, symbol]);
  const summary = 'Goal progress: ' + goals.map((g) =>
    `${g.name} ${money(g.current, symbol)} of ${money(g.target, symbol)}`).join(', ');
  return html`<${ChartView} config=${config} summary=${summary} height=${Math.max(120, 48 * goals.length + 60)}
    table=${{
      columns: ['Goal', 'Saved', 'Target', 'Progress'],
      rows: goals.map((g) => [g.name, money(g.current, symbol), money(g.target, symbol),
        `${Math.round(g.fraction * 1000) / 10}%`]),
    }} />`;
}
