// Changes made in place to the household's JSON text. Parsed in the page, a
// stored 2500.0 and 2500 become the same number, and written back the ".0"
// would be lost for every amount in the file; edited as text, everything the
// change does not reach stays exactly as the service wrote it.

const isSpace = (c) => c === ' ' || c === '\t' || c === '\n' || c === '\r';

function skipSpace(t, i) {
  while (i < t.length && isSpace(t[i])) i++;
  return i;
}

function fail(t, i) {
  throw new SyntaxError(`The household text cannot be read at position ${i} of ${t.length}.`);
}

// Where the string that opens at i ends (just past its closing quote).
function stringEnd(t, i) {
  for (let j = i + 1; j < t.length; j++) {
    if (t[j] === '\\') j++;
    else if (t[j] === '"') return j + 1;
  }
  return fail(t, i);
}

// The entries of the object or array that opens at i: for each its key (a
// text for an object, a position for an array) and where its value stands;
// and where the closing bracket stands.
function entries(t, i) {
  const open = t[i];
  if (open !== '{' && open !== '[') fail(t, i);
  const close = open === '{' ? '}' : ']';
  const items = [];
  let j = skipSpace(t, i + 1);
  if (t[j] === close) return { kind: open, items, close: j };
  for (;;) {
    let key = items.length;
    if (open === '{') {
      if (t[j] !== '"') fail(t, j);
      const keyEnd = stringEnd(t, j);
      key = JSON.parse(t.slice(j, keyEnd));
      j = skipSpace(t, keyEnd);
      if (t[j] !== ':') fail(t, j);
      j = skipSpace(t, j + 1);
    }
    const end = valueEnd(t, j);
    items.push({ key, start: j, end });
    j = skipSpace(t, end);
    if (t[j] === close) return { kind: open, items, close: j };
    if (t[j] !== ',') fail(t, j);
    j = skipSpace(t, j + 1);
  }
}

// Where the value that starts at i ends.
function valueEnd(t, i) {
  const c = t[i];
  if (c === '"') return stringEnd(t, i);
  if (c === '{' || c === '[') {
    // Brackets counted, texts skipped: no need to take nested values apart.
    let depth = 0;
    for (let j = i; j < t.length; j++) {
      const d = t[j];
      if (d === '"') j = stringEnd(t, j) - 1;
      else if (d === '{' || d === '[') depth++;
      else if ((d === '}' || d === ']') && --depth === 0) return j + 1;
    }
    fail(t, i);
  }
  let j = i;
  while (j < t.length && !isSpace(t[j]) && t[j] !== ',' && t[j] !== '}' && t[j] !== ']') j++;
  if (j === i) fail(t, i);
  return j;
}

// The entry under key in the container at i; a repeated key counts by its
// last occurrence, as reading the text does.
function entryOf(t, i, key) {
  const { kind, items, close } = entries(t, i);
  const wanted = kind === '{' ? String(key) : key;
  const item = items.findLast((it) => it.key === wanted);
  return { kind, items, close, item };
}

// Where the value at path stands: a path is a list of keys and positions.
function locate(t, path) {
  let start = skipSpace(t, 0);
  for (const key of path) {
    const { item } = entryOf(t, start, key);
    if (!item) throw new RangeError(`The household text has nothing at ${JSON.stringify(path)}.`);
    start = item.start;
  }
  return start;
}

// A value as JSON text; a number under one of the keys in doubles is written
// as a double (0 as 0.0), the way the service writes amounts.
export function jsonText(value, doubles = []) {
  if (Array.isArray(value)) return `[${value.map((v) => jsonText(v, doubles)).join(',')}]`;
  if (value !== null && typeof value === 'object') {
    const members = Object.entries(value).map(([k, v]) => {
      const text = typeof v === 'number' && doubles.includes(k) ? doubleText(v) : jsonText(v, doubles);
      return `${JSON.stringify(k)}:${text}`;
    });
    return `{${members.join(',')}}`;
  }
  return JSON.stringify(value);
}

function doubleText(n) {
  const s = JSON.stringify(n);
  return /[.e]/.test(s) || !Number.isFinite(n) ? s : `${s}.0`;
}

const splice = (t, start, end, insert) => t.slice(0, start) + insert + t.slice(end);

// The text with one change: {set: path, value} replaces the value at path, or
// adds the key as its object's last when it is missing; {append: path, value}
// adds value as the last entry of the array at path.
function applyOne(t, edit) {
  const text = jsonText(edit.value, edit.doubles);
  if (edit.append) {
    const at = locate(t, edit.append);
    const { kind, items, close } = entries(t, at);
    if (kind !== '[') throw new TypeError(`${JSON.stringify(edit.append)} is not a list in the household text.`);
    return items.length ? splice(t, items.at(-1).end, items.at(-1).end, `,${text}`) : splice(t, close, close, text);
  }
  const path = edit.set;
  const key = path.at(-1);
  const { kind, items, close, item } = entryOf(t, locate(t, path.slice(0, -1)), key);
  if (item) return splice(t, item.start, item.end, text);
  if (kind !== '{') throw new RangeError(`The household text has nothing at ${JSON.stringify(path)}.`);
  const member = `${JSON.stringify(String(key))}:${text}`;
  return items.length ? splice(t, items.at(-1).end, items.at(-1).end, `,${member}`) : splice(t, close, close, member);
}

// The text with every edit made, in order.
export function applyEdits(text, edits) {
  return edits.reduce(applyOne, text);
}
