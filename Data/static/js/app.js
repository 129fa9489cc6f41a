// The page's frame: the first-run wizard for a new household, otherwise the
// header with the period strip and the screens. The frame stands from the
// start: until the household arrives, an empty period strip and a quiet word
// where the screen will be.
import { html, useState, useEffect, useMemo } from './lib.js';
import { getState, subscribe, load } from './core/store.js';
import { makeView } from './model/view.js';
import { setTitle, titleFor } from './core/bridge.js';
import { SCREENS, screenById } from './screens.js';
import { SetupWizard } from './setup/wizard.js';
import { PeriodBar, NewPeriodDialog } from './periods/period_bar.js';
import { Notices } from './ui/notices.js';
import { WindowControls } from './ui/window_controls.js';
import { UndoButtons } from './ui/undo_button.js';
import { SelectField } from './ui/controls.js';
import { QuickAdd } from './personal/quick_add.js';

function useStore() {
  const [s, setS] = useState(getState());
  useEffect(() => {
    const stop = subscribe(setS);
    // Effects may run late (a window in the background defers them): catch up
    // with any change made before the subscription.
    setS(getState());
    return stop;
  }, []);
  return s;
}

function useHashScreen() {
  const read = () => location.hash.replace(/^#\/?/, '');
  const [id, setId] = useState(read());
  useEffect(() => {
    const on = () => setId(read());
    window.addEventListener('hashchange', on);
    on();
    return () => window.removeEventListener('hashchange', on);
  }, []);
  return screenById(id);
}

// Where the screen goes, while the household has not arrived (or could not be had).
function Waiting({ state }) {
  return html`
    <main class="screen loading" aria-busy=${state.status === 'loading'}>
      ${state.status === 'failed'
        ? html`<div role="alert" class="load-failure"><p>${state.loadError}</p>
            <button type="button" class="primary" onClick=${load}>Try again</button></div>`
        : html`<p class="loading-note">Loading your household\u2026</p>`}
    </main>`;
}

// The period strip before there is a household to choose from.
function EmptyPeriodBar() {
  return html`
    <div class="period-bar" role="group" aria-label="Budget period">
      <${SelectField} label="Period" className="inline period-select" value="" disabled=${true}
        options=${[{ value: '', label: 'Loading\u2026' }]} />
    </div>`;
}

export function App() {
  const state = useStore();
  const screen = useHashScreen();
  const [newPeriod, setNewPeriod] = useState(false);
  const view = useMemo(() => makeView(state.doc, state.index), [state.doc, state.index]);
  // Another screen starts at its top, not where the last one was left.
  useEffect(() => { window.scrollTo(0, 0); }, [screen.id]);

  useEffect(() => { setTitle(titleFor(state.doc ? view.periodName : null)); }, [view.periodName, state.doc !== null]);
  useEffect(() => { document.documentElement.style.setProperty('--accent', view.accent); }, [view.accent]);

  const ready = state.status === 'ready';
  if (ready && !view.setupDone) return html`<${SetupWizard} /><${Notices} notices=${state.notices} />`;
  const Screen = screen.component;
  const openNew = () => setNewPeriod(true);
  // Past the tabs and the period bar to the screen itself; a link to a hash
  // would change the screen shown, so focus is moved by hand.
  const skip = (e) => {
    e.preventDefault();
    const main = document.querySelector('main.screen');
    if (main) main.focus();
  };
  return html`
    <header class="topbar">
      <a class="skip-link" href="#" onClick=${skip}>Skip to the screen</a>
      <div class="topbar-row">
        <span class="brand">Velmora</span>
        <nav class="tabs" aria-label="Screens">
          ${SCREENS.filter((s) => s.tab !== false).map((s) => html`<a href=${`#${s.id}`} class="tab" aria-current=${s === screen ? 'page' : undefined}>${s.label}</a>`)}
        </nav>
        ${ready ? html`<${UndoButtons} journal=${state.journal} busy=${state.busy} />` : null}
        <span class="who">${!ready ? '' : view.profile && view.profile.name ? view.profile.name : view.userName}</span>
        <${WindowControls} />
      </div>
      ${ready ? html`<${PeriodBar} view=${view} busy=${state.busy} onNewPeriod=${openNew}
        actions=${html`<${QuickAdd} view=${view} busy=${state.busy} />`} />` : html`<${EmptyPeriodBar} />`}
      <${Notices} notices=${state.notices} docked=${true} />
    </header>
    ${ready ? html`
      <main class="screen" tabindex="-1" aria-label=${screen.label} aria-busy=${state.busy}>
        <h1 class="visually-hidden">${screen.label}</h1>
        <${Screen} key=${view.periodName} view=${view} busy=${state.busy} onNewPeriod=${openNew} />
      </main>` : html`<${Waiting} state=${state} />`}
    <footer class="footer">${state.meta ? `${state.meta.app_name} ${state.meta.app_version}` : ''}</footer>
    ${ready && newPeriod ? html`<${NewPeriodDialog} view=${view} open=${true} busy=${state.busy} onClose=${() => setNewPeriod(false)} />` : null}`;
}
