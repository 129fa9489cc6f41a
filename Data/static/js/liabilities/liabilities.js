// The Liabilities screen.
import { html } from '../lib.js';
import { Card, Empty } from '../ui/controls.js';

export function Liabilities({ view, busy }) {
  return html`<div class="screen-grid"><${Card} title="Debts, cards, mortgage and bills"><${Empty}>Coming soon.<//><//></div>`;
}
