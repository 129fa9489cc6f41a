// A bank statement on its way into the household: the file's bytes as the
// preview route takes them, the user's choices over the previewed lines, and
// the body of the one apply that adds the ticked ones. Plain logic, no
// components, so node's runner tests it as it is.

import { indexEntries, countsAsTrue } from '../model/periods.js';

// Beyond this the service refuses the file anyway; saying so before reading
// it spares sending tens of megabytes for nothing.
export const MAX_FILE_BYTES = 20 * 1024 * 1024;

// What stops a picked file from being read, or ''.
export function fileProblem(file) {
  if (!file) return 'No file was chosen.';
  if (file.size === 0) return `${file.name || 'That file'} is empty.`;
  if (file.size > MAX_FILE_BYTES) {
    return `${file.name || 'That file'} is larger than 20 MB, more than a statement can be. Choose a shorter statement.`;
  }
  return '';
}

// Base64 of bytes (a Uint8Array), in slices: String.fromCharCode with a whole
// statement's bytes as arguments would overflow the call stack.
export function base64OfBytes(bytes) {
  const SLICE = 0x8000;
  let binary = '';
  for (let i = 0; i < bytes.length; i += SLICE) {
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + SLICE));
  }
  return btoa(binary);
}

export const MAPPING_KEYS = ['date', 'amount', 'debit', 'credit', 'text', 'category'];

// A mapping with only the columns chosen: an empty choice is no column.
export function cleanMapping(mapping) {
  const out = {};
  for (const key of MAPPING_KEYS) {
    const v = mapping && mapping[key];
    if (typeof v === 'string' && v !== '') out[key] = v;
  }
  return out;
}

// The form's values for a mapping: every key, '' where no column is chosen,
// and only columns the header has (a remembered mapping may name one the
// file no longer has).
export function mappingForm(mapping, header = []) {
  const out = {};
  for (const key of MAPPING_KEYS) {
    const v = mapping && mapping[key];
    out[key] = typeof v === 'string' && header.includes(v) ? v : '';
  }
  return out;
}

// Why a mapping cannot be previewed, or ''.
export function mappingProblem(mapping) {
  const m = cleanMapping(mapping);
  if (!m.date) return 'Choose the column that holds the date.';
  if (!m.amount && !m.debit && !m.credit) {
    return 'Choose the column that holds the amount, or the columns for money out and money in.';
  }
  if (m.amount && (m.debit || m.credit)) {
    return 'Choose either one amount column or the columns for money out and money in, not both.';
  }
  if (!m.text) return 'Choose the column that describes each transaction.';
  return '';
}

export function previewBody({ fileName, content, target, card = '', mapping = null }) {
  const body = { file_name: String(fileName || ''), content, target, card: card || '' };
  if (mapping) body.mapping = cleanMapping(mapping);
  return body;
}

// A CSV is previewed once more with columns the user has chosen, unless the
// service already remembers this file's columns from an earlier import; the
// columns are asked for again when those chosen did not read.
export function asksForColumns(preview, chosen) {
  const csv = preview && preview.format === 'csv' ? preview.csv || {} : null;
  if (!csv) return false;
  if (csv.needs_mapping === true) return true;
  return !chosen && csv.remembered !== true;
}

export const KIND_LABELS = {
  expense: 'Expense',
  income: 'Income',
  card_purchase: 'Card purchase',
  joint: 'Joint spending',
};

// The kinds a line of the target can be made: card purchases need a card.
export function kindOptions(target, card) {
  if (target === 'joint') return ['joint'];
  return card ? ['expense', 'card_purchase', 'income'] : ['expense', 'income'];
}

// What a line becomes unless the user says otherwise: for a member, money out
// is an expense (a card purchase when a card is chosen) and money in an
// income; the joint account records spending only.
export function defaultKind(line, target, card) {
  if (target === 'joint') return 'joint';
  if (line.direction === 'in') return 'income';
  return card ? 'card_purchase' : 'expense';
}

const isText = (v) => typeof v === 'string' && v !== '';

// The household's periods as the view's index has them: name -> locked.
export function periodLocks(index) {
  return new Map(indexEntries(index).map((e) => [e.name, countsAsTrue(e.locked)]));
}

// Why a line cannot be imported as kind, or ''. periods: periodLocks of the
// household as it is now (a period may have gone since the preview); a
// locked period takes only incomes.
export function blockedBecause(line, kind, periods) {
  if (!isText(line.period)) return 'No period holds this date.';
  if (!periods.has(line.period)) return 'Its period no longer exists.';
  if (periods.get(line.period) && kind !== 'income') return 'Its period is locked.';
  return '';
}

// Why money in is left out unless the user ticks it, or ''.
export function moneyInNote(line, kind, target, card) {
  if (line.direction !== 'in') return '';
  if (target === 'joint') {
    return 'Money into the joint account is not joint spending. Ticked, it goes in as a refund that takes its amount off the joint spending.';
  }
  if (card && kind === 'income') return 'Money into a card is a payment or refund, not an income.';
  return '';
}

// An income's category is where it goes ("Available budget" unless the
// service suggested otherwise); spending has the category chosen, or MISC.
const INCOME_GOES_TO = 'Available budget';
function categoryFor(line, kind, chosen, target) {
  if (kind === 'income') return line.kind === 'income' && isText(line.category) ? line.category : INCOME_GOES_TO;
  return isText(chosen) ? chosen : target === 'personal' ? 'MISC' : '';
}

// The user's first choices: nothing decided yet, so each line follows what
// the service proposes and the card chosen.
export function initialChoices(lines) {
  return lines.map((line) => ({
    include: null, // null: ticked when the service proposes it and nothing stands in the way
    kind: null, // null: the default for the line, which follows the card chosen
    category: line.kind === 'income' || typeof line.category !== 'string' ? '' : line.category,
  }));
}

// A line as it will be imported: its kind, category, whether it is ticked,
// why it cannot be (blocked) and why it is left out unless ticked (note).
export function resolveLine(line, choice, target, card, periods) {
  const kinds = kindOptions(target, card);
  const kind = choice.kind && kinds.includes(choice.kind) ? choice.kind : defaultKind(line, target, card);
  const blocked = blockedBecause(line, kind, periods);
  // The service may leave a line out for a reason of its own, which it names.
  const own = line.include !== true && !line.duplicate && isText(line.note) ? `${capitalised(line.note)}.` : '';
  const note = moneyInNote(line, kind, target, card) || own;
  const proposed = line.include === true && !note;
  const include = !blocked && (choice.include === null ? proposed : choice.include);
  return { kind, category: categoryFor(line, kind, choice.category, target), blocked, note, include };
}

export function resolveAll(lines, choices, target, card, periods) {
  return lines.map((line, i) => resolveLine(line, choices[i], target, card, periods));
}

export function tickedCount(resolved) {
  return resolved.filter((r) => r.include).length;
}

export function importLabel(n) {
  return `Import ${n} transaction${n === 1 ? '' : 's'}`;
}

// The body of the apply: the ticked lines as the user left them, each to the
// period its date belongs to.
export function applyBody({ preview, lines, resolved, target, card, mapping }) {
  const csv = preview.format === 'csv';
  const out = [];
  lines.forEach((line, i) => {
    const r = resolved[i];
    if (!r.include) return;
    const entry = {
      date: line.date,
      text: line.text,
      amount: line.amount,
      direction: line.direction,
      kind: r.kind,
      category: r.category,
      period: line.period,
      account: line.account || '',
      fitid: line.fitid || '',
    };
    if (csv) entry.csv_line = line.line;
    out.push(entry);
  });
  const body = { target, card: card || '', format: preview.format, lines: out };
  if (csv) {
    body.csv_header = Array.isArray(preview.csv && preview.csv.header) ? preview.csv.header : [];
    body.mapping = cleanMapping(mapping || (preview.csv && preview.csv.mapping));
  }
  return body;
}

function capitalised(text) {
  const t = typeof text === 'string' ? text.trim() : '';
  return t ? t[0].toUpperCase() + t.slice(1) : '';
}

// "already in the household" -> "Already in the household".
export function duplicateLabel(reason) {
  return capitalised(reason) || 'Already imported';
}

// "1 line", "3 lines".
export const plural = (n, one, many = `${one}s`) => `${n} ${n === 1 ? one : many}`;

// The confirmation after an apply: how many were added, how many the service
// skipped (found in the household meanwhile) and how many the user left out.
export function importNotice(answer, leftOut) {
  const added = answer && Number.isFinite(answer.added) ? answer.added : 0;
  const skipped = answer && Array.isArray(answer.skipped) ? answer.skipped.length : 0;
  const parts = [`${plural(added, 'transaction')} added`];
  if (skipped) parts.push(`${skipped} skipped as already in the household`);
  if (leftOut) parts.push(`${leftOut} left out`);
  const text = parts.length === 1 ? parts[0]
    : `${parts.slice(0, -1).join(', ')} and ${parts[parts.length - 1]}`;
  return `Statement imported: ${text}.`;
}

// The categories a line can be given: the household's own for the target,
// with any the preview suggested that the household does not list (a
// category remembered from before, an old entry's).
export function categoryChoices(config, target, lines) {
  const own = target === 'joint' ? config.joint : [...config.personal, 'MISC'];
  const suggested = lines.map((l) => l.category).filter(isText);
  return [...new Set([...own, ...suggested])];
}

// How the lines fall: those in the current period, those in another one and
// those no period holds (periods: periodLocks of the household now, in which
// a period deleted since the preview is missing).
export function periodSummary(lines, periods) {
  let here = 0;
  const elsewhere = new Map();
  let nowhere = 0;
  for (const line of lines) {
    if (!isText(line.period) || !periods.has(line.period)) nowhere += 1;
    else if (line.in_current_period === true) here += 1;
    else elsewhere.set(line.period, (elsewhere.get(line.period) || 0) + 1);
  }
  return { here, elsewhere: [...elsewhere.entries()].map(([period, count]) => ({ period, count })), nowhere };
}

// Choices with the lines outside the current period left out.
export function leaveOutOtherPeriods(lines, choices) {
  return choices.map((c, i) => (lines[i].in_current_period === true ? c : { ...c, include: false }));
}

// Choices with every line ticked that can be imported (include true) or none.
export function tickAll(choices, resolved, include) {
  return choices.map((c, i) => ({ ...c, include: include && !resolved[i].blocked }));
}
