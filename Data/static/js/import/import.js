// "Import statement": a file from the bank read in the page, previewed by the
// service, checked line by line by the user and added in one change, which
// one undo takes back.
import { html, useState, useRef, useMemo } from '../lib.js';
import { api } from '../core/api.js';
import { act, reportError, notify } from '../core/store.js';
import { ColumnsDialog } from './columns.js';
import { PreviewDialog } from './preview.js';
import {
  fileProblem, base64OfBytes, previewBody, asksForColumns, mappingForm, initialChoices, resolveAll,
  tickedCount, applyBody, importNotice, periodLocks,
} from './statement.js';

const ACCEPT = '.csv,.ofx,.qfx,.txt,.tsv,text/csv,application/x-ofx';

// target: "personal" or "joint".
export function ImportStatement({ view, busy, target }) {
  const input = useRef(null);
  // step: null (closed), 'columns' or 'preview'
  const [s, setS] = useState({ step: null });
  const [working, setWorking] = useState(false);
  const periods = useMemo(() => periodLocks(view.index), [view.index]);
  const update = (patch) => setS((old) => ({ ...old, ...patch }));
  const opener = useRef(null);
  // The button was disabled while the file was read, so focus was nowhere
  // when the dialog opened: once it closes, focus goes back to the button.
  const close = () => {
    setS({ step: null });
    setTimeout(() => {
      const lost = !document.activeElement || document.activeElement === document.body;
      if (lost && opener.current && opener.current.isConnected) opener.current.focus();
    }, 0);
  };

  // Asks the service to read the file; a refusal shows in the open dialog, or
  // as a notice when none is open yet.
  const preview = async (file, mapping, card) => {
    setWorking(true);
    try {
      return await api.importPreview(previewBody({ fileName: file.name, content: file.content, target, card, mapping }));
    } catch (e) {
      if (s.step) update({ error: e.message });
      else reportError(e);
      return null;
    } finally {
      setWorking(false);
    }
  };

  const show = (file, answer, chosenMapping) => {
    const lines = Array.isArray(answer.lines) ? answer.lines : [];
    if (asksForColumns(answer, chosenMapping !== null)) {
      const csv = answer.csv || {};
      const header = Array.isArray(csv.header) ? csv.header : [];
      const again = chosenMapping !== null;
      setS({
        step: 'columns', file, answer, header, mapping: mappingForm(again ? chosenMapping : csv.mapping, header),
        error: again ? 'Velmora could not read dates and amounts from those columns: choose others.' : '',
      });
      return;
    }
    const card = '';
    setS({
      step: 'preview', file, answer, lines, card, error: '',
      mapping: chosenMapping || (answer.csv && answer.csv.mapping) || null,
      choices: initialChoices(lines),
    });
  };

  const picked = async (e) => {
    const chosen = e.currentTarget.files && e.currentTarget.files[0];
    // The same file can be picked again after a correction.
    e.currentTarget.value = '';
    const problem = fileProblem(chosen);
    if (problem) { notify('error', problem); return; }
    let content;
    setWorking(true);
    try {
      content = base64OfBytes(new Uint8Array(await chosen.arrayBuffer()));
    } catch (err) {
      setWorking(false);
      notify('error', `${chosen.name} could not be read.`, String(err && err.message || err));
      return;
    }
    const file = { name: chosen.name, content };
    const answer = await preview(file, null, '');
    if (answer) show(file, answer, null);
  };

  const previewWith = async (mapping) => {
    const answer = await preview(s.file, mapping, '');
    if (answer) show(s.file, answer, mapping);
  };

  const apply = async () => {
    const resolved = resolveAll(s.lines, s.choices, target, s.card, periods);
    const count = tickedCount(resolved);
    const body = applyBody({ preview: s.answer, lines: s.lines, resolved, target, card: s.card, mapping: s.mapping });
    // A refusal is said in the dialog too: the notices stand behind it.
    const applyOrSay = async () => {
      try {
        return await api.importApply(body);
      } catch (e) {
        update({ error: e.message });
        throw e;
      }
    };
    const ok = await act(applyOrSay, { done: (answer) => importNotice(answer, s.lines.length - count) });
    if (ok) close();
  };

  return html`
    <button type="button" class="secondary" ref=${opener} disabled=${busy || working} aria-busy=${working && !s.step ? 'true' : undefined}
      onClick=${() => input.current && input.current.click()}>${working && !s.step ? 'Reading the statement\u2026' : 'Import statement'}</button>
    <input type="file" ref=${input} accept=${ACCEPT} hidden aria-label="Statement file" onChange=${picked} />
    ${s.step === 'columns' ? html`<${ColumnsDialog} fileName=${s.file.name} header=${s.header} mapping=${s.mapping}
      error=${s.error} busy=${busy || working} onChange=${(mapping) => update({ mapping, error: '' })}
      onSubmit=${previewWith} onClose=${close} />` : null}
    ${s.step === 'preview' ? html`<${PreviewDialog} view=${view} target=${target} fileName=${s.file.name}
      answer=${s.answer} lines=${s.lines} choices=${s.choices} card=${s.card} periods=${periods}
      error=${s.error} busy=${busy || working}
      onChoices=${(choices) => update({ choices })} onCard=${(card) => update({ card })}
      onColumns=${s.answer.format === 'csv' ? () => update({ step: 'columns', header: (s.answer.csv || {}).header || [],
        mapping: mappingForm(s.mapping, (s.answer.csv || {}).header || []), error: '' }) : null}
      onSubmit=${apply} onClose=${close} />` : null}`;
}
