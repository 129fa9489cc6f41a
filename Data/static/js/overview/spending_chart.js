// Where this period's money went, as a ring by category.
import { html, useMemo } from '../lib.js';
import { money } from '../core/format.js';
import { ChartView, PALETTE, ringLegendWith, surfaceColour } from '../ui/chart.js';

// The slices of a ring, folding the smallest into "Other" past the palette.
function slicesOf(rows) {
  if (rows.length <= PALETTE.length) return rows;
  const keep = rows.slice(0, PALETTE.length - 1);
  const rest = rows.slice(PALETTE.length - 1).reduce((n, r) => n + r.amount, 0);
  return [...keep, { name: 'Other', amount: Math.round(rest * 100) / 100 }];
}

// rows: [{name, amount}], largest first.
export function SpendingChart({ rows, symbol }) {
  const slices = slicesOf(rows);
  const total = rows.reduce((n, r) => n + r.amount, 0);
  const config = useMemo(() => ({
    type: 'doughnut',
    data: {
      labels: slices.map((s) => s.name),
      datasets: [{ label: 'Spent', data: slices.map((s) => s.amount), backgroundColor: PALETTE, borderColor: surfaceColour, borderWidth: 2 }],
    },
    options: {
      cutout: '62%',
      plugins: {
        legend: { position: 'right', labels: { generateLabels: ringLegendWith((i) => money(slices[i].amount, symbol)) } },
        tooltip: { callbacks: { label: (c) => `${c.label}: ${money(c.parsed, symbol)}` } },
      },
    },
  }), [rows, symbol]);
  const summary = `Spending by category, ${money(total, symbol)} in all: ` +
    slices.map((s) => `${s.name} ${money(s.amount, symbol)}`).join(', ');
  return html`<${ChartView} config=${config} summary=${summary} height=${220}
    table=${{ columns: ['Category', 'Spent'], rows: rows.map((r) => [r.name, money(r.amount, symbol)]) }} />`;
}
