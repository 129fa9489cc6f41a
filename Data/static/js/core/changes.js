// A change of the household in plain words, by the route it came through: what
// the undo and redo buttons offer, what an undo says it took back, and what
// replaced each version of the household that Velmora keeps.
const WORDS = {
  '/api/save': 'saving the whole household',
  '/api/setup': 'the first setup',
  '/api/config/update': 'changing the settings',
  '/api/period/new': 'making a new period',
  '/api/period/select': 'choosing another period',
  '/api/period/lock': 'locking or unlocking a period',
  '/api/period/delete': 'deleting a period',
  '/api/notes/update': 'saving the period\u2019s notes',
  '/api/profile/edit': 'renaming a member',
  '/api/profile/delete': 'deleting a member',
  '/api/joint/transaction/add': 'adding a joint transaction',
  '/api/joint/transaction/delete': 'deleting a joint transaction',
  '/api/joint/alloc/set': 'setting a joint allocation',
  '/api/joint/leftover/set': 'setting the joint leftover',
  '/api/transfer/joint_to_personal': 'moving money out of the joint account',
  '/api/transfer/topup': 'topping up the joint account',
  '/api/transfer/delete': 'deleting a transfer',
  '/api/personal/expense/add': 'adding an expense',
  '/api/personal/expense/delete': 'deleting an expense',
  '/api/personal/income/add': 'adding an income',
  '/api/personal/income/delete': 'deleting an income',
  '/api/core_expense/add': 'adding a core expense',
  '/api/core_expense/edit': 'changing a core expense',
  '/api/core_expense/delete': 'deleting a core expense',
  '/api/budget_category/add': 'adding a budget category',
  '/api/budget_category/delete': 'deleting a budget category',
  '/api/savings/update': 'changing a savings pot',
  '/api/savings/contribute': 'paying into savings',
  '/api/investment/contribute': 'paying into an investment',
  '/api/investment/pot/add': 'adding an investment pot',
  '/api/goal/add': 'adding a goal',
  '/api/goal/contribute': 'adding to a goal',
  '/api/goal/delete': 'deleting a goal',
  '/api/debt/add': 'adding a debt',
  '/api/debt/pay': 'paying a debt',
  '/api/debt/delete': 'deleting a debt',
  '/api/card/add': 'adding a card',
  '/api/card/pay': 'paying a card',
  '/api/card/delete': 'deleting a card',
  '/api/mortgage/save': 'saving the mortgage',
  '/api/mortgage/update': 'changing the mortgage',
  '/api/mortgage/remortgage': 'remortgaging',
  '/api/bill/add': 'adding a bill reminder',
  '/api/bill/delete': 'deleting a bill reminder',
  '/api/import/apply': 'importing a statement',
  '/api/undo': 'an undo',
  '/api/redo': 'a redo',
  '/api/versions/restore': 'restoring an earlier household',
};

// "/api/personal/expense/add" -> "adding an expense"; a route not known here
// (or none: a version whose route was lost has "") gives unknown.
export function changeLabel(route, unknown = 'the last change') {
  return typeof route === 'string' && Object.prototype.hasOwnProperty.call(WORDS, route) ? WORDS[route] : unknown;
}
