// The page's one store of state: the household document as the service last
// answered it, what the page is doing, and the notices it shows. Screens read
// it and change the household only through act(), which calls an operation and
// then reloads the document, so the screen always shows what the service holds.
// Each change done through act() can be taken back with undo(), as long as
// nothing else has changed the household since.
import { api, ApiError } from './api.js';
import { createUndoHistory } from './undo.js';
import { takeFirstAnswers } from './first_load.js';

let state = {
  status: 'loading', // 'loading' | 'ready' | 'failed'
  doc: null,
  meta: null,
  busy: false,
  notices: [],
  loadError: null,
  // What undo() would take back (a confirmation's text), or null.
  undoLabel: null,
  // Counts the changes of the household seen: in-place fields follow it.
  revision: 0,
};
const listeners = new Set();
let nextNotice = 1;
// The document's text as last loaded: what an undo writes back.
let docText = null;
const history = createUndoHistory();

// Takes a document as the service answered it ({value, text}).
function takeDocument(loaded, patch = {}) {
  const revision = loaded.text === docText ? state.revision : state.revision + 1;
  docText = loaded.text;
  set({ ...patch, doc: loaded.value, revision });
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
    return { text: error.message, detail: error.refusal ? `Velmora\u2019s answer: \u201c${error.refusal}\u201d` : '' };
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

// The first load: the document and the service's facts (version, lists), as
// asked for when the page started. A service that does not answer yet (the
// window can open before it listens) is asked again for a few seconds before
// the page says so.
export async function load() {
  set({ status: 'loading', loadError: null });
  for (let attempt = 0; ; attempt++) {
    try {
      const [loaded, meta] = await (takeFirstAnswers() || Promise.all([api.dataWithText(), api.meta()]));
      takeDocument(loaded, { status: 'ready', meta });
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
  takeDocument(await api.dataWithText());
}

// Runs one operation, then shows the household as the service now holds it.
// Gives true when the operation was done; a refusal or failure is shown and
// gives false.
export async function act(operation, { done = '', refreshMeta = false, remember = true } = {}) {
  const start = performance.now();
  const before = docText;
  const focused = typeof document === 'undefined' ? null : document.activeElement;
  set({ busy: true });
  let failure = null;
  try {
    await operation();
  } catch (e) {
    failure = e;
  }
  const answered = performance.now();
  performance.measure('velmora:operation', { start, end: answered });
  try {
    // A refused operation is followed by a fresh look too: the refusal may
    // come from a change the screen did not show yet.
    const [loaded, meta] = await Promise.all([api.dataWithText(), refreshMeta ? api.meta() : state.meta]);
    performance.measure('velmora:reload', { start: answered, end: performance.now() });
    takeDocument(loaded, { meta });
  } catch (e) {
    failure = failure || e;
  }
  // Only a change that reached the file is remembered: a refusal changed nothing.
  const changed = !failure && remember && before !== null && docText !== before;
  if (changed) history.push(before, done || 'the last change', docText);
  set({ busy: false, undoLabel: history.latest() });
  keepFocus(focused);
  markShown('velmora:operation-shown', start);
  if (failure) {
    reportError(failure);
    return false;
  }
  // An operation on something that has gone meanwhile (deleted in another
  // window, say) is answered ok by the service with nothing done: the page
  // must not confirm what did not happen.
  const unchanged = before !== null && docText === before;
  if (done && unchanged) {
    notify('done', 'Nothing was changed: Velmora found nothing to do. The screen shows the household as it is now.');
  } else if (done) {
    notify('done', done, '', { undoable: changed });
  }
  return true;
}

export const CHANGED_ELSEWHERE = 'Nothing was undone: the household has changed since your last change on this '
  + 'page (in another window, say), and undoing would throw that change away. The screen shows the household as it is now.';

// Writes back the household as it was before the latest remembered change,
// only when what is stored is still exactly what that change left: otherwise
// the write would take back someone else's change too. Nothing older can be
// undone after that either, so the history goes.
export async function undo() {
  if (state.busy) return false;
  const entry = history.peek();
  if (!entry) return false;
  let elsewhere = false;
  const ok = await act(async () => {
    const now = await api.dataWithText();
    if (now.text !== entry.after) {
      elsewhere = true;
      throw new ApiError(CHANGED_ELSEWHERE);
    }
    await api.save(entry.text);
  }, { remember: false });
  if (ok) {
    history.pop();
    notify('done', `Undone: ${entry.label}`);
  } else if (elsewhere) {
    history.clear();
  }
  set({ undoLabel: history.latest() });
  return ok;
}
