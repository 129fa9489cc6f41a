// The Trends screen.
import { html } from '../lib.js';
import { Card, Empty } from '../ui/controls.js';

export function Trends({ view, busy }) {
  return html`<div class="screen-grid"><${Card} title="Trends across periods"><${Empty}>Coming soon.<//><//></div>`;
}
