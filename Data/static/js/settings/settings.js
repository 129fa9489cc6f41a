// The Settings screen.
import { html } from '../lib.js';
import { Card, Empty } from '../ui/controls.js';

export function Settings({ view, busy }) {
  return html`<div class="screen-grid"><${Card} title="Settings"><${Empty}>Coming soon.<//><//></div>`;
}
