// Updates of the page: the release check, the install with its restart, and
// their failures in plain words.
import { html, useState, useEffect } from '../lib.js';
import { api } from '../core/api.js';
import { getState, reportError } from '../core/store.js';
import { Card, ConfirmDialog } from '../ui/controls.js';
import { releaseStatus, checkFailure, installFailure } from './release.js';

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Seconds since a moment, ticking while shown.
function useSecondsSince(start) {
  const [now, setNow] = useState(Date.now());
  useEffect(() => {
    if (start === null) return undefined;
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [start]);
  return start === null ? 0 : Math.max(0, Math.round((now - start) / 1000));
}

function Failure({ failure }) {
  return html`
    <div class="update-failure" role="alert">
      <p>${failure.text}</p>
      ${failure.detail ? html`<p class="muted small">What went wrong: ${failure.detail}</p>` : null}
    </div>`;
}

// The old process ends about 1.5 seconds after the restart is asked for; the
// page comes back once the new one answers.
async function restartAndReload(setStage) {
  setStage({ step: 'restarting' });
  try {
    await api.restart();
  } catch (e) {
    setStage({ step: 'installed' });
    reportError(e);
    return;
  }
  await pause(2500);
  for (let attempt = 0; attempt < 60; attempt++) {
    try {
      await api.meta();
      location.reload();
      return;
    } catch (e) {
      await pause(500);
    }
  }
  setStage({ step: 'gone' });
}

export function Updates() {
  const meta = getState().meta;
  const [stage, setStage] = useState({ step: 'idle' });
  const [prompt, setPrompt] = useState(false);
  const elapsed = useSecondsSince(stage.step === 'installing' ? stage.started : null);
  const working = ['checking', 'installing', 'restarting'].includes(stage.step);

  const check = async () => {
    setStage({ step: 'checking' });
    try {
      const answer = await api.checkUpdate();
      setStage({ step: 'checked', answer, status: releaseStatus(answer) });
    } catch (e) {
      setStage({ step: 'failed', failure: checkFailure(e) });
    }
  };
  const install = async () => {
    const { answer } = stage;
    setStage({ step: 'installing', answer, started: Date.now() });
    try {
      const done = await api.downloadUpdate(answer.zip_url, answer.latest);
      setStage({ step: 'installed', answer, done });
      setPrompt(true);
    } catch (e) {
      setStage({ step: 'checked', answer, status: releaseStatus(answer), failure: installFailure(e) });
    }
  };

  const answer = stage.answer;
  return html`
    <${Card} title="Updates">
      <dl class="settings-facts">
        <dt>Installed version</dt><dd>${(answer && answer.current) || (meta && meta.app_version) || '\u2014'}</dd>
        ${answer && answer.latest ? html`<dt>Latest release</dt><dd>${answer.latest}</dd>` : null}
      </dl>
      ${stage.step === 'idle' ? html`<p class="field-hint">Velmora asks its release service on the internet whether a newer
        version of its screens is available. Your household stays on this computer.</p>` : null}
      ${stage.step === 'checking' ? html`<p class="update-busy" role="status"><span class="update-spinner" aria-hidden="true"></span>Checking for updates\u2026</p>` : null}
      ${stage.step === 'failed' ? html`<${Failure} failure=${stage.failure} />` : null}
      ${stage.status ? html`<p class="update-status" role="status">${stage.status.text}</p>` : null}
      ${answer && answer.notes ? html`
        <div class="release-notes">
          <h3>Release notes${answer.latest ? ` for ${answer.latest}` : ''}</h3>
          <pre>${answer.notes}</pre>
          ${answer.url ? html`<a href=${answer.url} target="_blank" rel="noopener noreferrer">The release\u2019s page</a>` : null}
        </div>` : null}
      ${stage.failure && stage.step === 'checked' ? html`<${Failure} failure=${stage.failure} />` : null}
      ${stage.step === 'installing' ? html`
        <div class="update-progress" role="status">
          <progress aria-label="Installing the update"></progress>
          <p>Downloading and installing ${answer.latest}\u2026</p>
          <p class="small">${elapsed < 1 ? 'Just started.' : `${elapsed} s so far.`} This can take up to a minute; keep Velmora open.</p>
        </div>` : null}
      ${stage.step === 'installed' ? html`
        <div class="update-done" role="status">
          <p>${stage.done.message}</p>
          <p class="muted small">${Array.isArray(stage.done.extracted) ? stage.done.extracted.length : 0} files were installed.
            Velmora uses them fully after a restart.</p>
        </div>` : null}
      ${stage.step === 'restarting' ? html`<p class="update-busy" role="status"><span class="update-spinner" aria-hidden="true"></span>Velmora is restarting\u2026
        this page comes back by itself.</p>` : null}
      ${stage.step === 'gone' ? html`<p class="update-failure" role="alert">Velmora has not come back after the restart.
        Start it again yourself; the update is installed.</p>` : null}
      <div class="form-actions settings-actions">
        ${stage.step === 'installed'
          ? html`<button type="button" class="primary" onClick=${() => setPrompt(true)}>Restart Velmora</button>`
          : null}
        ${stage.status && stage.status.installable && stage.step === 'checked'
          ? html`<button type="button" class="primary" onClick=${install}>Install ${answer.latest}</button>` : null}
        ${stage.step !== 'installed' && stage.step !== 'gone'
          ? html`<button type="button" class="secondary" disabled=${working} onClick=${check}>
              ${stage.step === 'idle' ? 'Check for updates' : 'Check again'}</button>` : null}
      </div>
      ${prompt ? html`<${ConfirmDialog} open=${true} title="Restart Velmora now?" confirmLabel="Restart now" danger=${false}
        onClose=${() => setPrompt(false)} onConfirm=${() => { setPrompt(false); restartAndReload(setStage); }}>
        <p>${stage.done && stage.done.message}</p>
        <p>Velmora closes and opens again at once; your household is kept as it is.</p>
      <//>` : null}
    <//>`;
}
