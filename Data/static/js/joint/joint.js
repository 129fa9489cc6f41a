// The Joint account screen.
import { html, useMemo } from '../lib.js';
import { jointLedger } from '../model/ledger.js';
import { Allocations } from './allocations.js';
import { JointTransactions } from './transactions.js';
import { MoveToPersonal, TopUp, TransferList } from './transfers.js';
import { NoPeriod } from '../ui/states.js';

export function Joint({ view, busy, onNewPeriod }) {
  const ledger = useMemo(() => jointLedger(view.period), [view.period]);
  if (!view.period) return html`<div class="screen-grid"><${NoPeriod} view=${view} onNewPeriod=${onNewPeriod} /></div>`;
  return html`
    <div class="screen-grid">
      <${Allocations} view=${view} ledger=${ledger} busy=${busy} />
      <${JointTransactions} view=${view} ledger=${ledger} busy=${busy} />
      <${TopUp} view=${view} ledger=${ledger} busy=${busy} />
      <div class="columns">
        <div class="column"><${MoveToPersonal} view=${view} ledger=${ledger} busy=${busy} /></div>
        <div class="column"><${TransferList} view=${view} busy=${busy} /></div>
      </div>
    </div>`;
}
