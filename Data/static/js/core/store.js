// The page's one store of state: the household as the service shows it (the
// view: the document with only its current period, an index of every period
// in figures, and what undo and redo would do), what the page is doing, and
// the notices it shows. Screens read it and change the household only through
// act(), which calls an operation and then asks for the view again, so the
// screen always shows what the service holds. Undo and redo are the service's:
// it keeps each change's household before it, whichever window made it.
import { api, ApiError } from './api.js';
import { changeLabel } from './changes.js';
import { takeFirstAnswers } from './first_load.js';

let state = {
  status: 'loading', // 'loading' | 'ready' | 'failed'
  // The working document, its periods holding only the current one.
  doc: null,
  // One entry per period, in stored order: its dates, lock, counts and each
  // member's figures.
  index: [],
  // {undo, redo}: each {route, time} of the change it would take back or
  // bring again, or null; null when the service keeps no journal.
  journal: null,
  meta: null,
  busy: false,
  notices: [],
  loadError: null,
  // Counts the changes of the household seen: in-place fields follow it.
  revision: 0,
};
const listeners = new Set();
let nextNotice = 1;
// The document and index as last taken, as text: a change shows as another text.
let seen = null;

const record = (v) => (v !== null && typeof v === 'object' && !Array.isArray(v) ? v : null);

// Takes a view as the service answered it.
function takeView(view, patch = {}) {
  const v = record(view) || {};
  const doc = record(v.document);
  const index = Array.isArray(v.index) ? v.index : [];
  const journal = record(v.journal);
  const text = JSON.stringify([doc, index]);
  const revision = text === seen ? state.revision : state.revision + 1;
  seen = text;
  set({
    ...patch,
    doc,
    index,
    journal: journal ? { undo: record(journal.undo), redo: record(journal.redo) } : null,
    revision,
  });
}

export function getState() {
  return state;
}

export function subscribe(fn) {
  listeners.add(fn);
  return () => listeners.delete(fn);
}

function set(patch) {
  state = { ...state, ...patch };
  for (const fn of listeners) fn(state);
}

// Shows a notice; errors stay until dismissed, confirmations fade.
export function notify(kind, text, detail = '', { undoable = false } = {}) {
  const id = nextNotice++;
  set({ notices: [...state.notices.filter((n) => n.kind === 'error').slice(-3), { id, kind, text, detail, undoable }] });
  // A confirmation that offers undo stays long enough to reach its button.
  if (kind !== 'error') setTimeout(() => dismiss(id), undoable ? 8000 : 4000);
  return id;
}

export function dismiss(id) {
  set({ notices: state.notices.filter((n) => n.id !== id) });
}

function describe(error) {
  if (error instanceof ApiError) {
    // A refusal already in plain words is not repeated as its detail.
    const own = error.refusal !== null && error.refusal !== error.message;
    return { text: error.message, detail: own ? `Velmora\u2019s answer: \u201c${error.refusal}\u201d` : '' };
  }
  // The fault may come after the operation reached the file (while reloading,
  // say), so these words promise nothing about the household either.
  return {
    text: 'Something went wrong on this page, so a change may or may not have been saved. Reload the page to see what is stored.',
    detail: String(error && error.message || error),
  };
}

export function reportError(error) {
  const { text, detail } = describe(error);
  notify('error', text, detail);
}

// Marks the moment the screen has been painted after a change of state, for
// the browser's performance timeline (the speed tests read it).
function markShown(name, start) {
  const mark = () => performance.measure(name, { start, end: performance.now() });
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => setTimeout(mark, 0));
}

// A button is disabled while its operation runs, which takes focus away from
// it: once the screen is drawn again, focus goes back to it if it still stands.
function keepFocus(element) {
  if (!element || element === document.body) return;
  setTimeout(() => {
    const lost = !document.activeElement || document.activeElement === document.body;
    if (lost && element.isConnected && !element.disabled) element.focus();
  }, 0);
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The first load: the view and the service's facts (version, lists), as asked
// for when the page started. A service that does not answer yet (the window
// can open before it listens) is asked again for a few seconds before the page
// says so.
export async function load() {
  set({ status: 'loading', loadError: null });
  for (let attempt = 0; ; attempt++) {
    try {
      const [view, meta] = await (takeFirstAnswers() || Promise.all([api.view(), api.meta()]));
      takeView(view, { status: 'ready', meta });
      markShown('velmora:first-screen', 0);
      return;
    } catch (e) {
      const unreachable = e instanceof ApiError && e.status === 0;
      if (!unreachable || attempt >= 10) {
        set({ status: 'failed', loadError: describe(e).text });
        return;
      }
      await pause(500);
    }
  }
}

export async function refresh() {
  takeView(await api.view());
}

// Runs one operation, then shows the household as the service now holds it.
// Gives true when the operation was done; a refusal or failure is shown and
// gives false. done is the confirmation's text, or a function of the
// operation's answer giving it; the confirmation of a change offers its undo.
export async function act(operation, { done = '', refreshMeta = false, offerUndo = true } = {}) {
  const start = performance.now();
  const before = seen;
  const focused = typeof document === 'undefined' ? null : document.activeElement;
  set({ busy: true });
  let failure = null;
  let answer = null;
  try {
    answer = await operation();
  } catch (e) {
    failure = e;
  }
  const answered = performance.now();
  performance.measure('velmora:operation', { start, end: answered });
  try {
    // A refused operation is followed by a fresh look too: the refusal may
    // come from a change the screen did not show yet.
    const [view, meta] = await Promise.all([api.view(), refreshMeta ? api.meta() : state.meta]);
    performance.measure('velmora:reload', { start: answered, end: performance.now() });
    takeView(view, { meta });
  } catch (e) {
    failure = failure || e;
  }
  set({ busy: false });
  keepFocus(focused);
  markShown('velmora:operation-shown', start);
  if (failure) {
    reportError(failure);
    return false;
  }
  // An operation on something that has gone meanwhile (deleted in another
  // window, say) is answered ok by the service with nothing done: the page
  // must not confirm what did not happen.
  const changed = before !== null && seen !== before;
  const text = typeof done === 'function' ? done(answer) : done;
  if (text && !changed) {
    notify('done', 'Nothing was changed: Velmora found nothing to do. The screen shows the household as it is now.');
  } else if (text) {
    notify('done', text, '', { undoable: offerUndo && !!(state.journal && state.journal.undo) });
  }
  return true;
}

const STEPS = {
  undo: { call: (id) => api.undo(id), key: 'undone', word: 'Undone' },
  redo: { call: (id) => api.redo(id), key: 'redone', word: 'Redone' },
};

// Takes back the latest change the service keeps (undo) or brings again the
// one last taken back (redo). The service refuses when the household has
// changed since in a way that the step would throw away, and says so.
async function step(which) {
  const s = STEPS[which];
  const offered = state.journal && state.journal[which];
  if (state.busy || !offered) return false;
  return act(() => s.call(offered.id), {
    offerUndo: false,
    done: (answer) => {
      const what = record(answer) && record(answer[s.key]);
      return `${s.word}: ${changeLabel(what ? what.route : '')}`;
    },
  });
}

export const undo = () => step('undo');
export const redo = () => step('redo');
