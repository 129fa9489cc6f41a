// Which columns of a CSV statement hold what: asked when Velmora could not
// tell from the header, or has not seen this bank's columns before.
import { html, useState } from '../lib.js';
import { FormDialog, SelectField } from '../ui/controls.js';
import { mappingProblem } from './statement.js';

const FIELDS = [
  { key: 'date', label: 'Date', none: 'Choose a column' },
  { key: 'text', label: 'Description', none: 'Choose a column' },
  { key: 'amount', label: 'Amount (money out and in)', none: 'No such column' },
  { key: 'debit', label: 'Money out', none: 'No such column' },
  { key: 'credit', label: 'Money in', none: 'No such column' },
  { key: 'category', label: 'Category (optional)', none: 'No such column' },
];

export function ColumnsDialog({ fileName, header, mapping, error, busy, onChange, onSubmit, onClose }) {
  const [tried, setTried] = useState(false);
  const names = [...new Set(header.filter((h) => typeof h === 'string' && h !== ''))];
  const problem = mappingProblem(mapping);
  const shown = error || (tried ? problem : '');
  const submit = () => {
    setTried(true);
    if (!problem) onSubmit(mapping);
  };
  return html`
    <${FormDialog} open=${true} title="Which columns hold what?" submitLabel="Preview" busy=${busy}
      onSubmit=${submit} onClose=${onClose}>
      <p>Say which columns of <strong>${fileName}</strong> hold the date, the description and the amount.
        Velmora remembers them for the next statement with these columns.</p>
      <p class="muted small">A statement gives either one amount column (money out as a minus) or separate columns for money out and money in.</p>
      <div class="form-grid two import-columns">
        ${FIELDS.map((f) => html`<${SelectField} key=${f.key} label=${f.label} value=${mapping[f.key]}
          onChange=${(e) => onChange({ ...mapping, [f.key]: e.currentTarget.value })}
          options=${[{ value: '', label: f.none }, ...names.map((n) => ({ value: n, label: n }))]} />`)}
      </div>
      ${shown ? html`<p class="field-error" role="alert">${shown}</p>` : null}
    <//>`;
}
