// The current period at a glance: money in and out, what is left, budgets,
// the joint account, savings and goals.
import { html, useMemo } from '../lib.js';
import { money, percent, friendlyDate, today } from '../core/format.js';
import { fval, round2 } from '../core/numbers.js';
import { Card, Money, Empty } from '../ui/controls.js';
import { Meter, InOutBars } from '../ui/charts.js';
import { SpendingChart } from './spending_chart.js';
import { UpcomingBills } from '../ui/upcoming_bills.js';
import { periodTotals, budgetCategorySpending, spendingByCategory, moneyMoved } from '../model/budget.js';
import { jointLedger } from '../model/ledger.js';
import { PeriodNotes } from './notes.js';
import { safeToSpend } from './safe_to_spend.js';
import { billsOf } from '../model/bills.js';
import { heldTotals, carriedLeftover } from '../model/periods.js';
import { NoPeriod, NoSlot } from '../ui/states.js';

const STATE_WORDS = { ok: 'on track', warn: 'close to its limit', over: 'over budget' };

function Figure({ label, value, symbol, tone, children }) {
  return html`
    <div class=${`figure ${tone || ''}`}>
      <span class="figure-label">${label}</span>
      <${Money} value=${value} symbol=${symbol} className="figure-value" />
      ${children ? html`<span class="figure-detail">${children}</span>` : null}
    </div>`;
}

function BudgetMeters({ rows, symbol }) {
  if (rows.length === 0) return html`<${Empty}>No budget categories in this period. Add them under Personal.<//>`;
  return html`<ul class="meters">
    ${rows.map((c) => html`
      <li class="meter-row" key=${c.name}>
        <div class="meter-head">
          <span class="meter-name">${c.name}</span>
          <span class="meter-figures"><${Money} value=${c.spent} symbol=${symbol} /> of <${Money} value=${c.allocated} symbol=${symbol} /></span>
        </div>
        <${Meter} spent=${c.spent} allocated=${c.allocated} state=${c.state}
          label=${`${c.name}: ${money(c.spent, symbol)} spent of ${money(c.allocated, symbol)}, ${STATE_WORDS[c.state]}`} />
        <div class=${`meter-foot state-${c.state}`}>${c.state === 'over'
          ? `${money(-c.remaining, symbol)} over`
          : `${money(c.remaining, symbol)} left${c.state === 'warn' ? ` \u2014 past ${c.warnPct}% warning` : ''}`}</div>
      </li>`)}
  </ul>`;
}

function JointGlance({ ledger, carried, symbol }) {
  if (ledger.rows.length === 0) return html`<${Empty}>No joint categories in this period.<//>`;
  return html`
    <table class="table compact">
      <thead><tr><th scope="col">Category</th><th scope="col" class="num">Allocated</th><th scope="col" class="num">Spent</th>
        <th scope="col" class="num">Your share</th></tr></thead>
      <tbody>${ledger.rows.map((r) => html`
        <tr key=${r.name}>
          <th scope="row">${r.name}
            <${Meter} spent=${r.spent} allocated=${r.allocated} state=${r.spent > r.allocated ? 'over' : 'ok'}
              label=${`${r.name}: ${money(r.spent, symbol)} spent of ${money(r.allocated, symbol)}`} /></th>
          <td class="num"><${Money} value=${r.allocated} symbol=${symbol} /></td>
          <td class="num"><${Money} value=${r.spent} symbol=${symbol} /></td>
          <td class="num"><${Money} value=${r.userShare} symbol=${symbol} /> <span class="muted">(${percent(r.sharePct)})</span></td>
        </tr>`)}</tbody>
      <tfoot><tr><th scope="row">Total</th><td class="num"><${Money} value=${ledger.allocated} symbol=${symbol} /></td>
        <td class="num"><${Money} value=${ledger.spent} symbol=${symbol} /></td>
        <td class="num"><${Money} value=${ledger.userShare} symbol=${symbol} /></td></tr></tfoot>
    </table>
    <p class="line-item">Leftover in the joint account <${Money} value=${ledger.leftover} symbol=${symbol} /></p>
    ${carried ? html`<p class="line-item">Carried from earlier periods <${Money} value=${carried} symbol=${symbol} /></p>
      <p class="line-item">Leftover so far <${Money} value=${round2(carried + ledger.leftover)} symbol=${symbol} /></p>` : null}`;
}

// Each pot with what it holds over the periods so far; a pot of this period
// that the index does not know yet holds its own amount.
function SavingsGlance({ slot, held, goals, symbol }) {
  const own = slot && slot.savings && typeof slot.savings === 'object' ? Object.entries(slot.savings) : [];
  const pots = own.map(([name, v]) => [name, Object.prototype.hasOwnProperty.call(held, name) ? held[name] : v]);
  for (const [name, v] of Object.entries(held)) if (!own.some(([n]) => n === name)) pots.push([name, v]);
  return html`
    <div class="split">
      <div>
        <h3>Savings pots</h3>
        ${pots.length === 0 ? html`<${Empty}>No savings pots yet.<//>` : html`
          <ul class="plain-list">${pots.map(([name, v]) => html`<li key=${name}><span>${name}</span> <${Money} value=${v} symbol=${symbol} /></li>`)}</ul>`}
      </div>
      <div>
        <h3>Goals</h3>
        ${goals.length === 0 ? html`<${Empty}>No goals yet.<//>` : html`
          <ul class="meters">${goals.map((g, i) => {
            const target = fval(g.target);
            const current = fval(g.current);
            return html`<li class="meter-row" key=${i}>
              <div class="meter-head"><span class="meter-name">${String(g.name ?? '')}</span>
                <span class="meter-figures"><${Money} value=${current} symbol=${symbol} /> of <${Money} value=${target} symbol=${symbol} /></span></div>
              <${Meter} spent=${current} allocated=${target} state="ok"
                label=${`${g.name}: ${money(current, symbol)} of ${money(target, symbol)}`} />
              ${g.deadline ? html`<div class="meter-foot">by ${friendlyDate(g.deadline)}</div>` : null}
            </li>`;
          })}</ul>`}
      </div>
    </div>`;
}

const MOVED = [['savings', 'Moved to savings'], ['investments', 'Investments'], ['topups', 'Top-ups']];

// Money the expenses moved rather than spent, kept out of the chart.
function MovedMoney({ moved, symbol }) {
  return html`
    <div class="moved-money">
      <h3>Moved, not spent</h3>
      <ul class="plain-list" aria-label="Money moved, not spent">
        ${MOVED.filter(([key]) => moved[key]).map(([key, label]) => html`
          <li key=${key}><span>${label}</span> <${Money} value=${moved[key]} symbol=${symbol} /></li>`)}
      </ul>
    </div>`;
}

const dayWord = (n) => (n === 1 ? '1 day' : `${n} days`);

function SafeToSpend({ view, left, symbol }) {
  const s = safeToSpend({
    periodEnd: view.period.period_end, left, bills: billsOf(view.doc),
    coreExpenses: view.slot && view.slot.core_expenses, today: today(),
  });
  if (s.state === 'no end') return html`<${Empty}>This period\u2019s last day does not read as a date.<//>`;
  if (s.state === 'ended') return html`<${Empty}>This period ended on ${friendlyDate(view.period.period_end)}.<//>`;
  const ahead = s.bills.filter((b) => !b.counted);
  return html`
    <div class="figures">
      <${Figure} label="Per day" value=${s.perDay} symbol=${symbol} tone=${s.perDay < 0 ? 'negative' : 'positive'}>
        for ${dayWord(s.days)}, to ${friendlyDate(view.period.period_end)}<//>
      <${Figure} label="Bills due before the end" value=${s.billsDue} symbol=${symbol}>
        ${ahead.length === 1 ? '1 bill' : `${ahead.length} bills`}<//>
      <${Figure} label="Safe to spend" value=${s.safe} symbol=${symbol} tone=${s.safe < 0 ? 'negative' : 'positive'}>
        left ${money(left, symbol)} less bills<//>
    </div>
    ${s.bills.length ? html`<ul class="plain-list safe-bills" aria-label="Bills due before the period ends">
      ${s.bills.map((b, i) => html`<li key=${i}><span>${b.name || '(no name)'} <span class="muted small">${friendlyDate(b.date)}${b.counted ? ', already in your core expenses' : ''}</span></span>
        <${Money} value=${b.amount} symbol=${symbol} /></li>`)}
    </ul>` : null}`;
}

export function Overview({ view, busy, onNewPeriod }) {
  const { symbol, slot, period } = view;
  const totals = useMemo(() => periodTotals(slot), [slot]);
  const budgets = useMemo(() => budgetCategorySpending(slot), [slot]);
  const spending = useMemo(() => spendingByCategory(slot), [slot]);
  const moved = useMemo(() => moneyMoved(slot), [slot]);
  const ledger = useMemo(() => jointLedger(period), [period]);
  if (!period) return html`<${NoPeriod} view=${view} onNewPeriod=${onNewPeriod} />`;
  const thisPeriod = slot ? html`
    <${Card} title="This period">
      <div class="figures">
        <${Figure} label="Money in" value=${totals.moneyIn} symbol=${symbol}>
          wage ${money(totals.wage, symbol)} + incomes ${money(totals.incomes, symbol)}<//>
        <${Figure} label="Money out" value=${totals.moneyOut} symbol=${symbol}>
          core ${money(totals.core, symbol)} + other ${money(totals.additional, symbol)}<//>
        <${Figure} label="Left" value=${totals.left} symbol=${symbol} tone=${totals.left < 0 ? 'negative' : 'positive'}>
          ${totals.left < 0 ? 'more out than in' : 'still to spend or save'}<//>
      </div>
      <${InOutBars} moneyIn=${totals.moneyIn} symbol=${symbol}
        parts=${[{ label: 'Core expenses', amount: totals.core }, { label: 'Other expenses', amount: totals.additional }]} />
    <//>
    <${Card} title="Safe to spend"><${SafeToSpend} view=${view} left=${totals.left} symbol=${symbol} /><//>` : html`<${NoSlot} />`;
  return html`
    <div class="screen-grid">
      ${thisPeriod}
      <div class="columns">
        <div class="column">
          ${slot ? html`<${Card} title="Budget categories"><${BudgetMeters} rows=${budgets} symbol=${symbol} /><//>` : null}
          <${Card} title="Joint account"><${JointGlance} ledger=${ledger} symbol=${symbol}
            carried=${carriedLeftover(view.index, view.periodName)} /><//>
          <${UpcomingBills} view=${view} limit=${5} />
        </div>
        <div class="column">
          ${slot ? html`<${Card} title="Where the money went">
            ${spending.length ? html`<${SpendingChart} rows=${spending} symbol=${symbol} />`
              : html`<${Empty}>No spending yet in this period.<//>`}
            ${moved.total ? html`<${MovedMoney} moved=${moved} symbol=${symbol} />` : null}
          <//>` : null}
          <${Card} title="Savings and goals"><${SavingsGlance} slot=${slot} goals=${view.goals} symbol=${symbol}
            held=${heldTotals(view.index, view.periodName, view.profileIndex)} /><//>
          <${PeriodNotes} view=${view} busy=${busy} />
        </div>
      </div>
    </div>`;
}
