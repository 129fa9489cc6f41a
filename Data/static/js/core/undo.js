// The page's memory of the household as it was before each of the last few
// changes, newest last. Each entry is the document's text exactly as the
// service sent it (keys in stored order), so writing it back gives the same
// file byte for byte; and the text just after the change, which must still be
// what is stored for the undo to lose nothing.
export const UNDO_DEPTH = 10;
// A household of many years is several megabytes of text: keep the history
// within a bound the page can afford, dropping the oldest first (the newest
// change always stays undoable).
export const UNDO_CHARS = 48 * 1024 * 1024;

export function createUndoHistory({ depth = UNDO_DEPTH, chars = UNDO_CHARS } = {}) {
  let entries = [];
  const size = () => entries.reduce((n, e) => n + e.text.length, 0);
  return {
    // Remembers text as the state before the change called label, and after
    // as the state it made. after is the same string as the next change's
    // text or the page's own copy, so only text counts against the bound.
    push(text, label, after = null) {
      entries.push({ text, label, after });
      while (entries.length > depth || (entries.length > 1 && size() > chars)) entries.shift();
    },
    pop() {
      return entries.pop() || null;
    },
    // The entry that pop would give, left in place.
    peek() {
      return entries.length ? entries[entries.length - 1] : null;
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
