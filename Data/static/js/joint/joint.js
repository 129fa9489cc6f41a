// The Joint account screen.
import { html, useMemo } from '../lib.js';
import { jointLedger } from '../model/ledger.js';
import { Allocations } from './allocations.js';
import { JointTransactions } from './transactions.js';
import { MoveToPersonal, TopUp, TransferList } from './transfers.js';
import { NoPeriod } from '../ui/states.js';

// importer: the button that imports a bank statement, when the frame offers one.
export function Joint({ view, busy, onNewPeriod, importer = null }) {
  const ledger = useMemo(() => jointLedger(view.period), [view.period]);
  if (!view.period) return html`<div class="screen-grid"><${NoPeriod} view=${view} onNewPeriod=${onNewPeriod} /></div>`;
  return html`
    <div class="screen-grid">
      ${importer ? html`<div class="screen-tools">${importer}</div>` : null}
      <${Allocations} view=${view} ledger=${ledger} busy=${busy} />
      <${JointTransactions} view=${view} ledger=${ledger} busy=${busy} />
      <${TopUp} view=${view} ledger=${ledger} busy=${busy} />
      <div class="columns">
        <div class="column"><${MoveToPersonal} view=${view} ledger=${ledger} busy=${busy} /></div>
        <div class="column"><${TransferList} view=${view} busy=${busy} /></div>
      </div>
    </div>`;
}
