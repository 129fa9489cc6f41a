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

// The window title for a period: its name after the application's.
export function titleFor(periodName) {
  return periodName ? `Velmora \u2014 ${periodName}` : 'Velmora';
}
