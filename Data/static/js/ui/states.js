// What a screen shows when there is nothing to work on yet.
import { html } from '../lib.js';

export function NoPeriod({ view, onNewPeriod }) {
  const any = view.index.length > 0;
  return html`
    <section class="card empty-state" aria-labelledby="no-period-title">
      <h2 id="no-period-title">${any ? 'No period is chosen' : 'Start your first budget period'}</h2>
      <p>${any
        ? 'Choose a period in the list above, or make a new one.'
        : 'A period is usually one pay cycle: from one payday to the day before the next. It starts with your core expenses, budget categories and savings pots.'}</p>
      <button type="button" class="primary" onClick=${onNewPeriod}>New period</button>
    </section>`;
}

export function NoSlot() {
  return html`
    <section class="card empty-state" aria-labelledby="no-slot-title">
      <h2 id="no-slot-title">Nothing of yours in this period</h2>
      <p>This period was made while another member was active, so it holds no wage or expenses of yours. Make a new period to plan yours.</p>
    </section>`;
}
