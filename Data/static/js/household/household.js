// The Household screen.
import { html } from '../lib.js';
import { Card, Empty } from '../ui/controls.js';

export function Household({ view, busy }) {
  return html`<div class="screen-grid"><${Card} title="Household"><${Empty}>Coming soon.<//><//></div>`;
}
