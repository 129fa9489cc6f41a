// The desktop window's bridge (window.velmora). In an ordinary browser there is
// none and the page works without it.

export function hasWindow() {
  return typeof window !== 'undefined' && !!window.velmora;
}

// The title of the window (and of the browser tab).
export function setTitle(title) {
  document.title = title;
  if (!hasWindow()) return Promise.resolve();
  // The window ignores a title it cannot set; nothing to report either way.
  return Promise.resolve(window.velmora.set_title(title)).catch(() => {});
}

// The window's own controls; their failures reach the caller.
export const windowControls = {
  minimize: () => Promise.resolve(window.velmora.minimize()),
  maximizeRestore: () => Promise.resolve(window.velmora.maximize_restore()),
  close: () => Promise.resolve(window.velmora.close()),
};

// Whether the window has a title bar of its own, with the system's buttons;
// a window that cannot tell is taken to have one, so the page never doubles them.
export function windowHasTitleBar() {
  if (!hasWindow()) return Promise.resolve(true);
  if (typeof window.velmora.has_title_bar !== 'function') return Promise.resolve(true);
  return Promise.resolve(window.velmora.has_title_bar()).then((v) => v !== false, () => true);
}

// The window title for a period: its name after the application's.
export function titleFor(periodName) {
  return periodName ? `Velmora \u2014 ${periodName}` : 'Velmora';
}
