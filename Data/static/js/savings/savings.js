// The Savings screen.
import { html } from '../lib.js';
import { Card, Empty } from '../ui/controls.js';

export function Savings({ view, busy }) {
  return html`<div class="screen-grid"><${Card} title="Savings and investments"><${Empty}>Coming soon.<//><//></div>`;
}
