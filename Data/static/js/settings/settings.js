// The Settings screen: the user's name, the look of the page, the currency and category lists, updates, the
// household's files (export, backup, restore) and its earlier versions.
import { html } from '../lib.js';
import { UserName, CategoryLists } from './categories.js';
import { Updates } from './updates.js';
import { CsvExport, Backup } from './data_files.js';
import { KeptVersions } from './kept_versions.js';
import { Appearance } from './appearance.js';
import { CurrencyChoice } from './currency.js';

export function Settings({ view, busy }) {
  return html`
    <div class="screen-grid">
      <${CategoryLists} view=${view} busy=${busy} />
      <div class="columns">
        <div class="column">
          <${UserName} view=${view} busy=${busy} />
          <${Appearance} />
          <${CurrencyChoice} view=${view} busy=${busy} />
          <${Updates} />
        </div>
        <div class="column">
          <${CsvExport} view=${view} />
          <${Backup} view=${view} busy=${busy} />
          <${KeptVersions} view=${view} busy=${busy} />
        </div>
      </div>
    </div>`;
}
