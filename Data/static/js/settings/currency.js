// The household's currency, changed after setup: a choice of the known
// currencies, with how an amount will read before it is confirmed. Amounts
// are not converted: only how they read changes.
import { html, useState } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { money, isCurrencyCode } from '../core/format.js';
import { Card, SelectField, ConfirmDialog } from '../ui/controls.js';
import { CURRENCIES, currencyLabel } from '../model/currencies.js';

// The amount a preview shows.
const SAMPLE = 1234.5;

export function CurrencyChoice({ view, busy }) {
  const stored = view.doc.currency;
  const storedCode = stored && typeof stored.code === 'string' ? stored.code : '';
  const [code, setCode] = useState(storedCode || CURRENCIES[0].code);
  const [asking, setAsking] = useState(false);
  // The code amounts read in now: the chosen one when the stored one is no code.
  const preview = { from: isCurrencyCode(storedCode) ? storedCode : code, sample: SAMPLE, same: storedCode === code };
  const confirm = async () => {
    const ok = await act(() => api.setCurrency(code), { done: `Amounts now read in ${code}.` });
    if (ok) setAsking(false);
  };
  return html`
    <${Card} title="Currency">
      <form class="settings-currency" onSubmit=${(e) => { e.preventDefault(); setAsking(true); }}>
        <${SelectField} label="Household currency" value=${code} onChange=${(e) => setCode(e.currentTarget.value)}
          options=${CURRENCIES.map((c) => ({ value: c.code, label: currencyLabel(c) }))} />
        <p class="field-hint" aria-live="polite" aria-label="How amounts will read">
          ${preview.same ? html`Amounts read like ${money(preview.sample, '', { code })}.`
            : html`${money(preview.sample, '', { code: preview.from })} will read ${money(preview.sample, '', { code })}.`}
          ${' '}Amounts are not converted.
        </p>
        <div class="form-actions"><button type="submit" class="primary" disabled=${busy || preview.same}>Change currency</button></div>
      </form>
      ${asking ? html`<${ConfirmDialog} open=${true} title=${`Show amounts in ${code}?`} confirmLabel="Change currency" danger=${false}
        busy=${busy} onClose=${() => setAsking(false)} onConfirm=${confirm}>
        <p>${money(preview.sample, '', { code: preview.from })} will read ${money(preview.sample, '', { code })}.
          Every amount keeps its figure: nothing is converted.</p>
      <//>` : null}
    <//>`;
}
