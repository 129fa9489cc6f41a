// The page's memory of the household as it was before each of the last few
// changes, newest last. Each entry is the document's text exactly as the
// service sent it, so writing it back gives the same file byte for byte.
export const UNDO_DEPTH = 10;
// A household of many years is several megabytes of text: keep the history
// within a bound the page can afford, dropping the oldest first (the newest
// change always stays undoable).
export const UNDO_CHARS = 48 * 1024 * 1024;

export function createUndoHistory({ depth = UNDO_DEPTH, chars = UNDO_CHARS } = {}) {
  let entries = [];
  const size = () => entries.reduce((n, e) => n + e.text.length, 0);
  return {
    // Remembers text as the state before the change called label.
    push(text, label) {
      entries.push({ text, label });
      while (entries.length > depth || (entries.length > 1 && size() > chars)) entries.shift();
    },
    pop() {
      return entries.pop() || null;
    },
    // The change that undo would take back, or null.
    latest() {
      return entries.length ? entries[entries.length - 1].label : null;
    },
    get length() {
      return entries.length;
    },
    clear() {
      entries = [];
    },
  };
}
