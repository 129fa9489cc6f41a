// The current period's expenses and incomes as a CSV file: RFC 4180 text
// (CRLF line ends, fields quoted when they hold a comma, a quote, CR or LF,
// quotes doubled), preceded by a byte-order mark so that spreadsheets read it
// as UTF-8.
import { fval } from '../core/numbers.js';

const BOM = '\uFEFF';
const CRLF = '\r\n';

export const HEADER = ['Type', 'Date', 'Description', 'Category', 'Budget category', 'Paid with card',
  'Allocated to', 'Amount', 'Notes'];

// A spreadsheet runs a cell that starts like a formula; a leading apostrophe
// makes it plain text. Only texts get it: a negative amount stays a number.
// Spreadsheets also take the fullwidth signs (＝ ＋ － ＠) as formula starts,
// and skip white space before them (space, tab, CR, LF, no-break space and the
// other Unicode spaces), so " =1+1" runs too. Tab and CR are guarded on their
// own, as they always were; other leading white space only when a sign follows.
const FORMULA_START = /^[\t\r\n]|^[\s\u00a0\ufeff]*[=+\-@\uff1d\uff0b\uff0d\uff20]/;

export function guardText(text) {
  return FORMULA_START.test(text) ? `'${text}` : text;
}

// A stored value as the text of one cell.
function cellText(value) {
  if (value === null || value === undefined) return '';
  if (typeof value === 'number') return Number.isFinite(value) ? String(value) : '';
  if (typeof value === 'boolean') return value ? 'true' : 'false';
  return guardText(typeof value === 'string' ? value : JSON.stringify(value));
}

// One field, quoted only when it must be.
export function csvField(text) {
  return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

// Rows of cell texts as CSV text, a line end after every row.
export function csvLines(rows) {
  return rows.map((row) => row.map(csvField).join(',') + CRLF).join('');
}

// The amount cell: the stored number as it is (text amounts read as the
// service reads them), never guarded.
function amountCell(value) {
  return String(fval(value));
}

const records = (list) => (Array.isArray(list) ? list.filter((r) => r !== null && typeof r === 'object') : []);

// The rows of a member's part of a period: expenses, then incomes, each in
// stored order.
export function periodRows(slot) {
  const s = slot || {};
  const expenses = records(s.additional_expenses).map((e) => ['Expense', cellText(e.date), cellText(e.reason),
    cellText(e.category), cellText(e.budget_category), cellText(e.paid_with_card), '', amountCell(e.amount),
    cellText(e.notes)]);
  const incomes = records(s.additional_incomes).map((x) => ['Income', '', cellText(x.description), '', '', '',
    cellText(x.allocated_to), amountCell(x.amount), '']);
  return [HEADER, ...expenses, ...incomes];
}

// The whole file's text.
export function periodCsv(slot) {
  return BOM + csvLines(periodRows(slot));
}

// A file name made from the period's name: "1 March 2025 to 31 March 2025.csv".
export function csvFileName(periodName) {
  const base = String(periodName ?? '')
    .replace(/\s*\u2192\s*/g, ' to ')
    .replace(/[\\/:*?"<>|\u0000-\u001f\u007f]+/g, '-')
    .replace(/\s+/g, ' ')
    .trim()
    .replace(/^[.\s-]+|[.\s]+$/g, '');
  return `${base || 'period'} expenses and incomes.csv`;
}
