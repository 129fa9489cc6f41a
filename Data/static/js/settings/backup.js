// Backups of the whole household: the file name a backup is saved under, the
// check that a chosen file is a household Velmora can load, and what such a
// household holds, for the question before a restore.
import { currentName, periodList, indexOfDocument } from '../model/periods.js';
import { isObject } from '../model/values.js';

const pad = (n) => String(n).padStart(2, '0');

// velmora-backup-YYYYMMDD.json, with the local date.
export function backupFileName(now = new Date()) {
  return `velmora-backup-${now.getFullYear()}${pad(now.getMonth() + 1)}${pad(now.getDate())}.json`;
}

// Every household Velmora writes or hands out carries these keys.
export const DOCUMENT_KEYS = ['periods', 'current_period', 'setup_done', 'user_name', 'currency', 'bill_reminders',
  'goals', 'profiles', 'active_profile', 'mortgage', 'config'];

// The containers a household lives in, each with what it must be: a file
// whose config is no object would load as an empty household.
const SHAPES = [
  ['periods', 'its periods', (v) => isObject(v) && Object.values(v).every(isObject)],
  ['profiles', 'its members', (v) => Array.isArray(v) && v.every(isObject)],
  ['config', 'its settings', isObject],
  ['goals', 'its goals', Array.isArray],
  ['bill_reminders', 'its bill reminders', Array.isArray],
  ['mortgage', 'its mortgage', isObject],
];

const NOT_A_BACKUP = 'This file is not a Velmora backup, so nothing was restored.';

function refused(reason, detail = '') {
  return { ok: false, message: `${NOT_A_BACKUP} ${reason}`, detail };
}

function listed(words) {
  return words.length < 2 ? words.join('') : `${words.slice(0, -1).join(', ')} and ${words.at(-1)}`;
}

// {ok: true, doc} when text is a household Velmora can restore, else
// {ok: false, message, detail} in plain words.
export function checkBackup(text) {
  if (typeof text !== 'string' || text.trim() === '') return refused('The file is empty.');
  let doc;
  try {
    doc = JSON.parse(text);
  } catch (e) {
    return refused('Its contents are not in the form Velmora saves a household in (JSON).', String(e.message || e));
  }
  if (!isObject(doc)) return refused('It does not hold a household.');
  const missing = DOCUMENT_KEYS.filter((k) => !Object.prototype.hasOwnProperty.call(doc, k));
  if (missing.length) {
    return refused('It lacks parts that every Velmora household has.', `Missing: ${missing.join(', ')}`);
  }
  const wrong = SHAPES.filter(([key, , fits]) => !fits(doc[key]));
  if (wrong.length) {
    return refused(`Velmora cannot read ${listed(wrong.map(([, words]) => words))} in it.`,
      `Not as expected: ${wrong.map(([key]) => key).join(', ')}`);
  }
  return { ok: true, doc };
}

const count = (v) => (Array.isArray(v) ? v.length : 0);

// What a household holds, in the terms the restore question shows: a whole
// document (a backup's), or the view's document with its index of periods.
export function householdSummary(doc, index = indexOfDocument(doc)) {
  const d = isObject(doc) ? doc : {};
  const periods = periodList(index);
  const members = (Array.isArray(d.profiles) ? d.profiles : [])
    .map((p, i) => (isObject(p) && typeof p.name === 'string' && p.name.trim() ? p.name : `Member ${i + 1}`));
  return {
    userName: typeof d.user_name === 'string' ? d.user_name : '',
    periods: periods.length,
    newestPeriod: periods.length ? periods[0].name : null,
    currentPeriod: currentName(d),
    members,
    goals: count(d.goals),
    bills: count(d.bill_reminders),
    mortgage: isObject(d.mortgage) && Object.keys(d.mortgage).length > 0,
    setupDone: d.setup_done === true,
  };
}
