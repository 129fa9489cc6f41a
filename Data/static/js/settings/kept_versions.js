// The household as it was before each kept change, by day: any of them can be
// brought back, and bringing one back is itself a change that undo takes back.
import { html, useState, useEffect } from '../lib.js';
import { api } from '../core/api.js';
import { act } from '../core/store.js';
import { Card, ConfirmDialog, Empty } from '../ui/controls.js';
import { versionDays } from './versions.js';

const counted = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;

function Day({ day, open, busy, onRestore }) {
  const [shown, setShown] = useState(open);
  // A day's rows are drawn only while it is open: a long history stays cheap.
  return html`
    <details class="version-day" open=${open} onToggle=${(e) => setShown(e.currentTarget.open)}>
      <summary>${day.label} <span class="muted">(${counted(day.versions.length, 'version')})</span></summary>
      ${shown ? html`
        <ul class="versions">${day.versions.map((v) => html`
          <li key=${v.id} class="version">
            <span class="version-time">${v.time}</span>
            <span class="version-facts muted">before ${v.before}${v.size ? ` \u00b7 ${v.size}` : ''}</span>
            <button type="button" class="ghost small" disabled=${busy} onClick=${() => onRestore(v)}
              aria-label=${`Restore the household as it was on ${v.when}`}>Restore\u2026</button>
          </li>`)}</ul>` : null}
    </details>`;
}

export function KeptVersions({ view, busy }) {
  const [days, setDays] = useState(null);
  const [failure, setFailure] = useState(null);
  const [chosen, setChosen] = useState(null);
  // Asked for again whenever the household changes: each change keeps one more.
  useEffect(() => {
    let gone = false;
    api.versions().then((answer) => {
      if (gone) return;
      setDays(versionDays(answer));
      setFailure(null);
    }, (e) => { if (!gone) setFailure(e.message); });
    return () => { gone = true; };
  }, [view.doc, view.index]);
  // Closed whatever the answer: a refusal shows as a notice, and the list is fresh.
  const restore = async () => {
    const v = chosen;
    await act(() => api.restoreVersion(v.id), { done: `The household is back as it was on ${v.when}.`, refreshMeta: true });
    setChosen(null);
  };
  return html`
    <${Card} title="Earlier versions">
      <p class="field-hint">Velmora keeps the household as it was before each change. Bringing one back replaces what it
        holds now, and can itself be undone.</p>
      ${failure ? html`<p class="update-failure" role="alert">${failure}</p>`
        : days === null ? html`<p class="muted">Looking for the kept versions\u2026</p>`
        : days.length === 0 ? html`<${Empty}>No earlier versions are kept yet. Each change keeps one.<//>`
        : html`<div class="version-days">${days.map((d, i) => html`<${Day} key=${d.day} day=${d} open=${i === 0}
            busy=${busy} onRestore=${setChosen} />`)}</div>`}
      ${chosen ? html`<${ConfirmDialog} open=${true} title=${`Restore the household as it was on ${chosen.when}?`}
        confirmLabel="Restore this version" busy=${busy} onClose=${() => setChosen(null)} onConfirm=${restore}>
        <p>${`Everything Velmora holds now is replaced by the household as it stood on ${chosen.when}, `
          + `just before ${chosen.before}.`}</p>
        <p>The restore is a change like any other: Undo in the top bar takes it back.</p>
      <//>` : null}
    <//>`;
}
