// Bars of figures against a whole: spent against an allocation, money in
// against money out. Charts proper are drawn by the chart library (chart.js).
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
