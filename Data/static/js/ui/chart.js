// Charts drawn by Chart.js (vendored), in the page theme's colours. Each chart has
// an accessible summary and a table of its numbers behind "Show the numbers",
// drawn only when opened so a chart across hundreds of periods stays cheap.
// Chart.js is the page's largest module and the first screen need not wait
// for it: it is asked for when a chart is first shown.
import { html, useEffect, useRef, useState } from '../lib.js';
import { money } from '../core/format.js';
import { currentTheme, onThemeChange } from '../core/theme.js';

// Chart.js once loaded and themed, or null before.
let Chart = null;
let loading = null;

function loadChart() {
  loading ??= import('chart.js').then((module) => {
    module.Chart.register(...module.registerables);
    theme(module.Chart.defaults);
    Chart = module.Chart;
    return Chart;
  }).catch((e) => {
    // Asked for again by the next chart shown.
    loading = null;
    throw e;
  });
  return loading;
}

// Chart.js's colours from the page's theme, read again for each chart made.
function theme(defaults) {
  defaults.color = css('--muted', '#9aa0b4');
  defaults.borderColor = css('--line', '#2a2f3f');
  defaults.font.family = 'system-ui, -apple-system, "Segoe UI", Roboto, "Noto Sans", "DejaVu Sans", sans-serif';
  defaults.animation = false;
  defaults.maintainAspectRatio = false;
  defaults.plugins.tooltip.backgroundColor = css('--surface-2', '#1e2230');
  defaults.plugins.tooltip.borderColor = css('--line', '#2a2f3f');
  defaults.plugins.tooltip.borderWidth = 1;
  defaults.plugins.tooltip.titleColor = css('--text', '#e8e9ef');
  defaults.plugins.tooltip.bodyColor = css('--text', '#e8e9ef');
  defaults.plugins.legend.labels.boxWidth = 12;
}

const css = (name, fallback) => {
  const v = getComputedStyle(document.documentElement).getPropertyValue(name).trim();
  return v || fallback;
};

export const PALETTE = ['#5b8def', '#f2a93b', '#e5616f', '#9b7bea', '#3cc6c6', '#c4d35a', '#e88ac5', '#8d99ae'];

// The colour of the card a chart stands on, for lines that part a ring's
// slices; a function, so Chart.js asks again when the theme changes.
export const surfaceColour = () => css('--surface', '#171a23');

// The member's accent colour as the page shows it now.
export const accentColour = () => css('--accent', '#00c48c');

// Hundreds of periods still read along the bottom: a few level labels, each
// the month of a period's first day ("5 Jan 2005" reads "Jan 2005"); the
// tooltip keeps the whole date.
const PERIOD_TICKS = {
  maxTicksLimit: 8,
  maxRotation: 0,
  autoSkipPadding: 24,
  callback(value) {
    const label = this.getLabelForValue(value);
    return typeof label === 'string' ? label.replace(/^\d{1,2} (?=\p{L}+ \d{4}$)/u, '') : label;
  },
};

// A ring's legend whose entries carry their figures: "Food  £82.40". Only a
// drawn chart calls it, so Chart.js is loaded by then.
export function ringLegendWith(figure) {
  return (chart) => Chart.overrides.doughnut.plugins.legend.labels.generateLabels(chart)
    .map((item) => ({ ...item, text: `${item.text}  ${figure(item.index)}` }));
}

// Tooltips and axes in the household's currency; periods along the bottom
// when the amounts run up the side.
export function moneyOptions(symbol, { axis = 'y', stacked = false } = {}) {
  const other = axis === 'y' ? 'x' : 'y';
  return {
    indexAxis: axis === 'y' ? 'x' : 'y',
    interaction: { mode: 'index', intersect: false },
    scales: {
      [axis]: { beginAtZero: true, stacked, ticks: { callback: (v) => money(v, symbol) } },
      [other]: { stacked, grid: { display: false }, ticks: axis === 'y' ? PERIOD_TICKS : {} },
    },
    plugins: {
      tooltip: { callbacks: { label: (c) => `${c.dataset.label}: ${money(c.parsed[axis], symbol)}` } },
    },
  };
}

// One chart. config is Chart.js's {type, data, options}; summary names the
// figures for a screen reader; table is {columns, rows} for the text fallback.
export function ChartView({ config, summary, table, height = 260, caption }) {
  const canvas = useRef(null);
  const chart = useRef(null);
  // The config of the latest drawing: a chart made once Chart.js has arrived
  // takes the newest one.
  const latest = useRef(config);
  latest.current = config;
  // A chart is drawn again in the colours of a theme chosen while it shows.
  const [shade, setShade] = useState(currentTheme());
  useEffect(() => onThemeChange(setShade), []);
  useEffect(() => {
    let gone = false;
    const make = (ChartClass) => {
      if (gone) return;
      theme(ChartClass.defaults);
      chart.current = new ChartClass(canvas.current, latest.current);
    };
    if (Chart) make(Chart);
    else loadChart().then(make, () => {});
    return () => {
      gone = true;
      if (chart.current) chart.current.destroy();
      chart.current = null;
    };
  }, [config.type, shade]);
  useEffect(() => {
    const c = chart.current;
    if (!c || c.config.data === config.data) return;
    c.data = config.data;
    c.options = config.options;
    c.update('none');
  }, [config]);
  return html`
    <figure class="chart">
      <div class="chart-area" style=${`height:${height}px`}>
        <canvas ref=${canvas} role="img" aria-label=${summary}></canvas>
      </div>
      ${table ? html`<${NumbersTable} table=${table} caption=${caption || summary} />` : null}
    </figure>`;
}

function NumbersTable({ table, caption }) {
  const [open, setOpen] = useState(false);
  return html`
    <details class="chart-numbers" onToggle=${(e) => setOpen(e.currentTarget.open)}>
      <summary>Show the numbers</summary>
      ${open ? html`
        <div class="table-wrap chart-table">
          <table class="table compact">
            <caption class="visually-hidden">${caption}</caption>
            <thead><tr>${table.columns.map((c, i) => html`<th scope="col" class=${i ? 'num' : ''}>${c}</th>`)}</tr></thead>
            <tbody>${table.rows.map((r) => html`<tr>${r.map((v, i) => (i
              ? html`<td class="num">${v}</td>` : html`<th scope="row">${v}</th>`))}</tr>`)}</tbody>
          </table>
        </div>` : null}
    </details>`;
}
