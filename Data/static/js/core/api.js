// The one module that talks to Velmora's local interface: every route, the body
// it takes, and what its refusals mean in plain words. Nothing else calls fetch.

// A failed call: a refusal of the service (its own text in `refusal`), a
// failure of the service (status 500 and the like) or no answer at all.
export class ApiError extends Error {
  constructor(message, { status = 0, refusal = null, path = '' } = {}) {
    super(message);
    this.name = 'ApiError';
    this.status = status;
    this.refusal = refusal;
    this.path = path;
  }
}

const NO_PERIOD = 'There is no current period. Create or choose a period first.';
const LOCKED = 'This period is locked, so nothing can be added to it. Unlock it first.';
const PERIOD_GONE = 'That period no longer exists.';

// What each refusal means, route by route; a refusal not listed here is shown
// with the service's own text.
const REFUSALS = {
  '/api/period/select': { 'Not found': PERIOD_GONE },
  '/api/period/lock': { 'Not found': PERIOD_GONE },
  '/api/period/delete': { 'Not found': PERIOD_GONE },
  '/api/profile/delete': {
    'Cannot delete the only profile': 'A household needs at least one member, so its only member cannot be deleted.',
    'Not found': 'That member no longer exists.',
  },
  '/api/joint/transaction/add': { 'No period': NO_PERIOD, Locked: LOCKED },
  '/api/joint/transaction/delete': { 'No period': NO_PERIOD },
  '/api/joint/alloc/set': { 'No period': NO_PERIOD },
  '/api/transfer/joint_to_personal': {
    'No period or locked': 'Money can only be moved in an open period: create or choose one, or unlock this one.',
  },
  '/api/transfer/topup': { 'No period': NO_PERIOD },
  '/api/transfer/delete': { 'No period': NO_PERIOD },
  '/api/personal/expense/add': { 'No period': NO_PERIOD, Locked: LOCKED },
  '/api/personal/expense/delete': { 'No period': NO_PERIOD },
  '/api/personal/expense/edit': { 'No period': NO_PERIOD, Locked: LOCKED },
  '/api/personal/income/edit': { 'No period': NO_PERIOD },
  '/api/joint/transaction/edit': { 'No period': NO_PERIOD, Locked: LOCKED },
  '/api/personal/income/add': { 'No period': NO_PERIOD },
  '/api/personal/income/delete': { 'No period': NO_PERIOD },
  '/api/budget_category/add': { Exists: 'There is already a budget category with that name.' },
  '/api/savings/update': { 'No period': NO_PERIOD },
  '/api/savings/contribute': { 'No period': NO_PERIOD },
  '/api/investment/contribute': { 'No period': NO_PERIOD },
  '/api/debt/pay': { 'Not found': 'That debt no longer exists.' },
  '/api/card/pay': { 'Not found': 'That card no longer exists.' },
  '/api/update/download': { 'No zip_url provided': 'This release has no package to download.' },
};

// Routes whose refusals are written for the person reading them: their text
// is shown as it stands.
const PLAIN_REFUSALS = new Set(['/api/view', '/api/search', '/api/undo', '/api/redo', '/api/versions/restore',
  '/api/import/preview', '/api/import/apply']);

// The plain words for a refusal of the route at path.
export function refusalMessage(path, text) {
  const known = REFUSALS[path] && REFUSALS[path][text];
  if (known) return known;
  if (PLAIN_REFUSALS.has(path) && typeof text === 'string' && text) return text;
  return typeof text === 'string' && text ? `Velmora refused: ${text}` : 'Velmora refused this.';
}

// A 500 can come after the change is already in the file (the folder's flush
// failed after the new file took its place), so those words promise nothing:
// the page reloads what is stored after every call and shows that. Other
// answers come before anything runs.
export function failureMessage(status) {
  if (status === 500 || (status > 500 && status !== 503)) {
    return 'Velmora could not finish this. The change may or may not have been saved: '
      + 'the screen now shows the household as it is stored. Check it before trying again.';
  }
  if (status === 413) return 'That was too much to send at once. Nothing was changed.';
  if (status === 503) return 'Velmora was too busy to do this just now. Nothing was changed: try again.';
  return `Velmora answered with an error (status ${status}). Nothing was changed.`;
}

// Beyond this many characters a body goes as a Blob of its UTF-8 bytes, the
// same bytes as the text: Chromium sends a whole household that way in about
// half the time it takes for a string.
const LARGE_BODY = 256 * 1024;

// A body given as text is sent as it stands: a document written back from its
// own text keeps every number exactly as the file had it (2500.0 stays 2500.0).
async function exchange(method, path, body) {
  const init = { method, headers: {} };
  if (body !== undefined) {
    init.headers['Content-Type'] = 'application/json';
    const text = typeof body === 'string' ? body : JSON.stringify(body);
    init.body = text.length > LARGE_BODY ? new Blob([text]) : text;
  }
  let response;
  try {
    response = await fetch(path, init);
  } catch (e) {
    throw new ApiError('Velmora\u2019s service cannot be reached. Is Velmora still running?', { path });
  }
  let text = null;
  let value = null;
  const type = response.headers.get('Content-Type') || '';
  if (type.startsWith('application/json')) {
    try {
      // Read as bytes and decoded once: with a large answer Chromium is
      // markedly quicker this way than through text().
      text = new TextDecoder().decode(await response.arrayBuffer());
      value = JSON.parse(text);
    } catch (e) {
      throw new ApiError('Velmora sent an answer that could not be read.', { status: response.status, path });
    }
  }
  const refusal = value && typeof value === 'object' && !Array.isArray(value) && typeof value.error === 'string'
    ? value.error : null;
  if (!response.ok || (value && value.ok === false)) {
    if (refusal !== null) {
      throw new ApiError(refusalMessage(path, refusal), { status: response.status, refusal, path });
    }
    throw new ApiError(failureMessage(response.status), { status: response.status, path });
  }
  if (value === null) throw new ApiError('Velmora sent an answer that could not be read.', { status: response.status, path });
  return { value, text };
}

async function call(method, path, body) {
  return (await exchange(method, path, body)).value;
}

const get = (path) => call('GET', path);
const post = (path, body = {}) => call('POST', path, body);

// Each operation by name; arguments are the body's fields as the route takes them.
export const api = {
  // What the page shows: the document with only the current period (or the
  // one named), an index of every period in figures, and what undo and redo
  // would take back or bring again.
  view: () => get('/api/view'),
  viewPeriod: (name) => post('/api/view', { period: name }),
  // Entries of every period and member that pass the filters (text, kind,
  // category, budget_category, card, min_amount, max_amount, from, to, limit):
  // {matches, count, total, spent, received, truncated}; reads only.
  search: (filters) => post('/api/search', filters),

  // the journal of changes: each change can be taken back, and the household
  // as it was before any kept change brought back
  // id: the step the view offered, so that the service refuses a step this
  // page has not seen (another window's change made meanwhile).
  undo: (id) => post('/api/undo', id === undefined ? {} : { id }),
  redo: (id) => post('/api/redo', id === undefined ? {} : { id }),
  versions: () => get('/api/versions'),
  restoreVersion: (id) => post('/api/versions/restore', { id }),

  // the whole document, for what needs all of it (a backup, a member change)
  data: () => get('/api/data'),
  // The same document with its text, every object's keys in stored order:
  // {value, text}. Written back, the text changes no order (the answer of
  // /api/data has its keys sorted, which would reorder the periods).
  dataWithText: () => exchange('GET', '/api/document'),
  meta: () => get('/api/meta'),
  // Saves the whole document; a text is sent as it stands.
  save: (doc) => post('/api/save', doc),

  // household, periods and settings
  setup: (body) => post('/api/setup', body),
  updateConfig: (changes) => post('/api/config/update', changes),
  setCurrency: (code) => post('/api/currency', { currency: code }),
  newPeriod: ({ period_start, period_end, wage }) =>
    post('/api/period/new', { period_start, period_end, wage }),
  selectPeriod: (name) => post('/api/period/select', { name }),
  lockPeriod: (name, locked) => post('/api/period/lock', { name, locked }),
  deletePeriod: (name) => post('/api/period/delete', { name }),
  updateNotes: (notes) => post('/api/notes/update', { notes }),
  editProfile: (index, name) => post('/api/profile/edit', { index, name }),
  deleteProfile: (index) => post('/api/profile/delete', { index }),

  // joint account
  addJoint: ({ date, category, reason, amount, notes }) =>
    post('/api/joint/transaction/add', { date, category, reason, amount, notes }),
  deleteJoint: (index) => post('/api/joint/transaction/delete', { index }),
  setAllocation: ({ category, allocated, share_pct }) =>
    post('/api/joint/alloc/set', { category, allocated, share_pct }),
  setLeftover: (leftover) => post('/api/joint/leftover/set', { leftover }),
  jointToPersonal: ({ amount, category, dest, card, note }) =>
    post('/api/transfer/joint_to_personal', { amount, category, dest, card, note }),
  topUp: ({ me_amount, partner_amount, allocations }) =>
    post('/api/transfer/topup', { me_amount, partner_amount, allocations }),
  deleteTransfer: (index) => post('/api/transfer/delete', { index }),

  // personal budget
  addExpense: ({ amount, category, reason, notes, date, budget_category, paid_with_card }) =>
    post('/api/personal/expense/add', { amount, category, reason, notes, date, budget_category, paid_with_card }),
  deleteExpense: (index) => post('/api/personal/expense/delete', { index }),
  addIncome: ({ description, amount, allocated_to }) =>
    post('/api/personal/income/add', { description, amount, allocated_to }),
  deleteIncome: (index) => post('/api/personal/income/delete', { index }),
  addCoreExpense: ({ name, amount }) => post('/api/core_expense/add', { name, amount }),
  editCoreExpense: (index, { name, amount }) => post('/api/core_expense/edit', { index, name, amount }),
  deleteCoreExpense: (index) => post('/api/core_expense/delete', { index }),
  addBudgetCategory: ({ name, allocated, warn_pct }) =>
    post('/api/budget_category/add', { name, allocated, warn_pct }),
  deleteBudgetCategory: (name) => post('/api/budget_category/delete', { name }),
  setSavings: (pot, amount) => post('/api/savings/update', { pot, amount }),
  contributeSavings: ({ dest, amount, source }) => post('/api/savings/contribute', { dest, amount, source }),
  contributeInvestment: ({ type, amount, source, source_pot }) =>
    post('/api/investment/contribute', { type, amount, source, source_pot }),
  addInvestmentPot: (name) => post('/api/investment/pot/add', { name }),
  addGoal: ({ name, target, deadline }) => post('/api/goal/add', { name, target, deadline }),
  contributeGoal: (index, amount) => post('/api/goal/contribute', { index, amount }),
  deleteGoal: (index) => post('/api/goal/delete', { index }),

  // liabilities and reminders
  addDebt: ({ name, type, original_balance, current_balance, apr, min_payment }) =>
    post('/api/debt/add', { name, type, original_balance, current_balance, apr, min_payment }),
  payDebt: (index, amount, note) => post('/api/debt/pay', { index, amount, note }),
  deleteDebt: (index) => post('/api/debt/delete', { index }),
  addCard: ({ name, type, balance, limit, notes }) => post('/api/card/add', { name, type, balance, limit, notes }),
  payCard: (index, amount, note) => post('/api/card/pay', { index, amount, note }),
  deleteCard: (index) => post('/api/card/delete', { index }),
  saveMortgage: (record) => post('/api/mortgage/save', record),
  updateMortgage: (changes) => post('/api/mortgage/update', changes),
  remortgage: ({ interest_rate, remaining_term, monthly_payment, note }) =>
    post('/api/mortgage/remortgage', { interest_rate, remaining_term, monthly_payment, note }),
  addBill: ({ name, due_day, amount, category }) => post('/api/bill/add', { name, due_day, amount, category }),
  deleteBill: (index) => post('/api/bill/delete', { index }),
  billNextDates: () => get('/api/bill/next_dates'),

  // Changes in place: the entry's position and only the fields that change,
  // named as their add takes them ({index, amount: 12.5}); a budget category
  // is found by its name, and new_name renames it.
  editExpense: (body) => post('/api/personal/expense/edit', body),
  editIncome: (body) => post('/api/personal/income/edit', body),
  editJoint: (body) => post('/api/joint/transaction/edit', body),
  editBill: (body) => post('/api/bill/edit', body),
  editDebt: (body) => post('/api/debt/edit', body),
  editCard: (body) => post('/api/card/edit', body),
  editGoal: (body) => post('/api/goal/edit', body),
  editBudgetCategory: (body) => post('/api/budget_category/edit', body),
  // statements from the bank: read and checked (changing nothing), then the
  // ticked lines added in one change
  importPreview: ({ file_name, content, target, card, mapping }) =>
    post('/api/import/preview', { file_name, content, target, card, mapping }),
  importApply: ({ target, card, format, csv_header, mapping, lines }) =>
    post('/api/import/apply', { target, card, format, csv_header, mapping, lines }),

  // updates
  checkUpdate: () => get('/api/check_update'),
  downloadUpdate: (zip_url, new_version) => post('/api/update/download', { zip_url, new_version }),

  // window and process
  setTitle: (title) => post('/api/set_title', { title }),
  restart: () => post('/api/restart'),
  heartbeat: () => post('/api/heartbeat'),
};
