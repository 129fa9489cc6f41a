// Pictures of the figures: bars against an allocation, money in against money
// out, and a ring of where the money went. Plain SVG and CSS, no library.
import { html } from '../lib.js';
import { money } from '../core/format.js';

// A bar of spent against allocated, coloured by state ("ok", "warn", "over").
export function Meter({ spent, allocated, state = 'ok', label }) {
  const fraction = allocated > 0 ? Math.min(spent / allocated, 1) : spent > 0 ? 1 : 0;
  return html`
    <div class=${`meter meter-${state}`} role="img" aria-label=${label}>
      <div class="meter-fill" style=${`width:${(fraction * 100).toFixed(1)}%`}></div>
    </div>`;
}

// Two bars on one scale: money in, and money out split into its parts.
export function InOutBars({ moneyIn, parts, symbol }) {
  const out = parts.reduce((n, p) => n + Math.max(p.amount, 0), 0);
  const scale = Math.max(moneyIn, out, 0.01);
  const width = (v) => `${((Math.max(v, 0) / scale) * 100).toFixed(2)}%`;
  const summary = `Money in ${money(moneyIn, symbol)}, money out ${money(out, symbol)}: ` +
    parts.map((p) => `${p.label} ${money(p.amount, symbol)}`).join(', ');
  return html`
    <div class="inout" role="img" aria-label=${summary}>
      <div class="inout-row"><span class="inout-label">In</span>
        <div class="inout-track"><div class="inout-seg seg-in" style=${`width:${width(moneyIn)}`}></div></div></div>
      <div class="inout-row"><span class="inout-label">Out</span>
        <div class="inout-track">${parts.map((p, i) =>
          html`<div class=${`inout-seg seg-out-${i}`} style=${`width:${width(p.amount)}`} title=${p.label}></div>`)}</div></div>
      <ul class="legend">
        <li><span class="swatch seg-in"></span>Money in</li>
        ${parts.map((p, i) => html`<li><span class=${`swatch seg-out-${i}`}></span>${p.label}</li>`)}
      </ul>
    </div>`;
}

const PALETTE = ['#5b8def', '#f2a93b', '#e5616f', '#9b7bea', '#3cc6c6', '#c4d35a', '#e88ac5', '#8d99ae'];

// A ring of shares with its legend; slices: [{name, amount}], largest first.
export function Donut({ slices, symbol, label }) {
  const total = slices.reduce((n, s) => n + s.amount, 0);
  if (!(total > 0)) return null;
  const shown = slices.length > PALETTE.length
    ? [...slices.slice(0, PALETTE.length - 1),
      { name: 'Other', amount: slices.slice(PALETTE.length - 1).reduce((n, s) => n + s.amount, 0) }]
    : slices;
  const r = 40;
  const c = 2 * Math.PI * r;
  let offset = 0;
  const arcs = shown.map((s, i) => {
    const len = (s.amount / total) * c;
    const arc = html`<circle r=${r} cx="50" cy="50" fill="none" stroke=${PALETTE[i]} stroke-width="18"
      stroke-dasharray=${`${len} ${c - len}`} stroke-dashoffset=${-offset} />`;
    offset += len;
    return arc;
  });
  const summary = `${label}: ` + shown.map((s) => `${s.name} ${money(s.amount, symbol)}`).join(', ');
  return html`
    <div class="donut">
      <svg viewBox="0 0 100 100" role="img" aria-label=${summary}>
        <g transform="rotate(-90 50 50)">${arcs}</g>
        <text x="50" y="48" text-anchor="middle" class="donut-total">${money(total, symbol)}</text>
        <text x="50" y="60" text-anchor="middle" class="donut-caption">spent</text>
      </svg>
      <ul class="legend legend-column">
        ${shown.map((s, i) => html`<li><span class="swatch" style=${`background:${PALETTE[i]}`}></span>
          <span class="legend-name">${s.name}</span> <span class="money">${money(s.amount, symbol)}</span></li>`)}
      </ul>
    </div>`;
}
