// The joint account's allocations: each category's amount and the user's share,
// against what was spent from it; and the leftover.
import { html } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { plainAmount, money } from '../core/format.js';
import { fval, amountValue } from '../core/numbers.js';
import { Card, Money, TextField, AmountField, useForm, useDraft } from '../ui/controls.js';
import { Meter } from '../ui/charts.js';

// Allocation and share compared as numbers.
const amounts = (d) => [amountValue(d.allocated), fval(d.share)];

function AllocationRow({ row, symbol, busy }) {
  const stored = { allocated: plainAmount(row.allocated), share: String(row.sharePct) };
  const [draft, setDraft, fields] = useDraft(stored, amounts);
  const changed = amountValue(draft.allocated) !== amountValue(stored.allocated) || fval(draft.share) !== fval(stored.share);
  const save = (e) => {
    e.preventDefault();
    act(() => api.setAllocation({ category: row.name, allocated: amountValue(draft.allocated), share_pct: fval(draft.share) }),
      { done: `${row.name} allocation saved.` });
  };
  return html`
    <li class="alloc-row">
      <form ref=${fields} onSubmit=${save} aria-label=${`Allocation for ${row.name}`}>
        <div class="alloc-name">
          <strong>${row.name}</strong>
          <${Meter} spent=${row.spent} allocated=${row.allocated} state=${row.spent > row.allocated ? 'over' : 'ok'}
            label=${`${row.name}: ${money(row.spent, symbol)} spent of ${money(row.allocated, symbol)}`} />
          <span class="small muted">spent <${Money} value=${row.spent} symbol=${symbol} />${', '}${row.remaining < 0
            ? html`<span class="state-over">${money(-row.remaining, symbol)} over</span>`
            : html`<${Money} value=${row.remaining} symbol=${symbol} /> left`}</span>
        </div>
        <${AmountField} label="Allocated" aria-label=${`Allocated to ${row.name}`} symbol=${symbol} required
          value=${draft.allocated} onInput=${(e) => setDraft({ ...draft, allocated: e.currentTarget.value })} />
        <${TextField} label="Your share (%)" aria-label=${`Your share of ${row.name} (%)`} type="number" step="any" required
          value=${draft.share} onInput=${(e) => setDraft({ ...draft, share: e.currentTarget.value })} />
        <div class="alloc-user">
          <span class="field-label">Your part</span>
          <${Money} value=${(amountValue(draft.allocated) * fval(draft.share)) / 100} symbol=${symbol} />
        </div>
        <div class="form-actions"><button type="submit" class="secondary" aria-label=${`Save the allocation for ${row.name}`}
          disabled=${busy || !changed}>Save</button></div>
      </form>
    </li>`;
}

function LeftoverForm({ ledger, symbol, busy }) {
  const stored = plainAmount(ledger.leftover);
  const [value, setValue, fields] = useDraft(stored, amountValue);
  const save = (e) => {
    e.preventDefault();
    act(() => api.setLeftover(amountValue(value)), { done: 'Leftover saved.' });
  };
  return html`
    <form ref=${fields} class="leftover-form" onSubmit=${save} aria-label="Joint leftover">
      <${AmountField} label="Leftover (not in any category)" symbol=${symbol} required value=${value}
        onInput=${(e) => setValue(e.currentTarget.value)} />
      <button type="submit" class="secondary" disabled=${busy || amountValue(value) === amountValue(stored)}>Save leftover</button>
    </form>`;
}

export function Allocations({ view, ledger, busy }) {
  const [f, field, reset] = useForm({ name: '', allocated: '', share: '50' });
  const { symbol } = view;
  const add = async (e) => {
    e.preventDefault();
    const ok = await act(() => api.setAllocation({ category: f.name.trim(), allocated: amountValue(f.allocated), share_pct: fval(f.share) }),
      { done: `${f.name.trim()} added to this period.` });
    if (ok) reset();
  };
  return html`
    <${Card} title="Allocations and shares">
      <div class="figures small-figures">
        <div class="figure"><span class="figure-label">Allocated</span><${Money} value=${ledger.allocated} symbol=${symbol} className="figure-value" /></div>
        <div class="figure"><span class="figure-label">Spent</span><${Money} value=${ledger.spent} symbol=${symbol} className="figure-value" /></div>
        <div class="figure"><span class="figure-label">Your part of the allocations</span><${Money} value=${ledger.userShare} symbol=${symbol} className="figure-value" /></div>
        <div class="figure"><span class="figure-label">Leftover</span><${Money} value=${ledger.leftover} symbol=${symbol} className="figure-value" /></div>
      </div>
      <ul class="alloc-list">${ledger.rows.map((r) => html`<${AllocationRow} key=${r.name} row=${r} symbol=${symbol} busy=${busy} />`)}</ul>
      <div class="split">
        <form class="entry-form" onSubmit=${add} aria-label="Add a joint category to this period">
          <div class="form-grid">
            <${TextField} label="Another joint category" required value=${f.name} onInput=${field('name')} />
            <${AmountField} label="Its allocation" symbol=${symbol} value=${f.allocated} onInput=${field('allocated')} />
            <${TextField} label="Its share for you (%)" type="number" step="any" value=${f.share} onInput=${field('share')} />
            <div class="form-actions"><button type="submit" class="secondary" disabled=${busy}>Add category</button></div>
          </div>
        </form>
        <${LeftoverForm} ledger=${ledger} symbol=${symbol} busy=${busy} />
      </div>
    <//>`;
}
