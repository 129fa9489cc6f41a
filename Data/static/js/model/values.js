// How the page reads a stored value whose shape it cannot trust: the document
// is the user's own file, so any field may hold anything.

// A record: an object that is neither null nor a list.
export const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// A stored value as text: '' for nothing, any other value as written.
export const textOf = (v) => (v === null || v === undefined ? '' : String(v));

// The records of a list in the document, each with its position (by which the
// interface addresses it); entries that are not records are skipped.
export function entriesOf(list) {
  if (!Array.isArray(list)) return [];
  const out = [];
  list.forEach((record, index) => { if (isObject(record)) out.push({ record, index }); });
  return out;
}
