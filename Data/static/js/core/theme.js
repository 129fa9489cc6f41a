// The page's theme: the user's choice (follow the system, light or dark), kept
// in this browser's storage, and the theme that choice comes to now. The
// choice belongs to the screen it is made on, not to the household's file.
// index.html applies the same rule before the first paint.
export const THEME_KEY = 'velmora-theme';
export const THEME_CHOICES = ['system', 'light', 'dark'];

const listeners = new Set();
// Where storage is refused (a locked-down browser), the choice lasts the visit.
let unstored = null;

export function resolveTheme(choice, systemLight) {
  if (choice === 'light' || choice === 'dark') return choice;
  return systemLight ? 'light' : 'dark';
}

export function themeChoice(storage = globalThis.localStorage) {
  if (unstored) return unstored;
  try {
    const c = storage ? storage.getItem(THEME_KEY) : null;
    return THEME_CHOICES.includes(c) ? c : 'system';
  } catch {
    return 'system';
  }
}

const systemQuery = () => (typeof matchMedia === 'function' ? matchMedia('(prefers-color-scheme: light)') : null);

export function currentTheme() {
  return document.documentElement.dataset.theme === 'light' ? 'light' : 'dark';
}

export function applyTheme() {
  const q = systemQuery();
  const theme = resolveTheme(themeChoice(), !!(q && q.matches));
  const root = document.documentElement;
  if (root.dataset.theme !== theme) {
    root.dataset.theme = theme;
    listeners.forEach((l) => l(theme));
  }
  return theme;
}

export function setThemeChoice(choice) {
  if (!THEME_CHOICES.includes(choice)) return applyTheme();
  try {
    localStorage.setItem(THEME_KEY, choice);
    unstored = null;
  } catch {
    unstored = choice;
  }
  return applyTheme();
}

export function onThemeChange(listener) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// Follows the system's setting as it changes, for as long as the choice is to.
export function followSystemTheme() {
  const q = systemQuery();
  if (q && q.addEventListener) q.addEventListener('change', applyTheme);
  return applyTheme();
}
