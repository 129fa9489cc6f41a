// Choosing a member's colour: the palette, or any colour from the colour input,
// with a word when the chosen one is hard to read on the dark background.
import { html, useId } from '../lib.js';
import { ACCENTS, readable } from './members.js';

// who: the name the preview shows in the colour.
export function AccentPicker({ label, value, onChange, who }) {
  const id = useId();
  const current = value.toLowerCase();
  const custom = !ACCENTS.some((a) => a.value === current);
  const set = (e) => onChange(e.currentTarget.value.toLowerCase());
  return html`
    <fieldset class="accent-picker">
      <legend>${label}</legend>
      <div class="accent-options">
        ${ACCENTS.map((a) => html`
          <label class="accent-option" key=${a.value} title=${a.name}>
            <input type="radio" name=${id} value=${a.value} checked=${a.value === current} onChange=${set}
              aria-label=${a.name} />
            <span class="accent-dot" style=${{ background: a.value }} aria-hidden="true"></span>
          </label>`)}
        <label class=${`accent-custom${custom ? ' chosen' : ''}`}>
          <input type="color" value=${current} onInput=${set} />
          <span>Custom colour</span>
        </label>
      </div>
      <div class="accent-preview" style=${{ '--sample': current }} aria-hidden="true">
        <span class="accent-sample-text">${who}</span>
        <span class="accent-sample-button">Sample button</span>
      </div>
      ${readable(current) ? null : html`<p class="warning small" role="status">This colour is hard to read on the dark
        background. A lighter one shows names and buttons more clearly.</p>`}
    </fieldset>`;
}
