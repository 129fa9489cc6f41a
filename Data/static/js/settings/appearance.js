// How the page looks on this screen: the system's light or dark setting, or
// one of them always.
import { html, useState } from '../lib.js';
import { themeChoice, setThemeChoice } from '../core/theme.js';
import { Card } from '../ui/controls.js';

const OPTIONS = [
  ['system', 'Follow the system'],
  ['light', 'Light'],
  ['dark', 'Dark'],
];

export function Appearance() {
  const [choice, setChoice] = useState(themeChoice());
  const choose = (value) => {
    setThemeChoice(value);
    setChoice(themeChoice());
  };
  return html`
    <${Card} title="Appearance">
      <fieldset class="choice-row">
        <legend>Theme</legend>
        ${OPTIONS.map(([value, label]) => html`
          <label class="choice" key=${value}>
            <input type="radio" name="theme" value=${value} checked=${choice === value}
              onChange=${() => choose(value)} />
            ${label}
          </label>`)}
      </fieldset>
      <p class="field-hint">Kept on this computer, for this window or browser.</p>
    <//>`;
}
