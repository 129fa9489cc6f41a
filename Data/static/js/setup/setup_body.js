// Turns what the setup wizard collected into the household's first-run request:
// whole records for the profile's core expenses, debts and cards, and clean
// category lists.
import { amountValue } from '../core/numbers.js';
import { currencyByCode } from '../model/currencies.js';

const named = (rows) => rows.filter((r) => typeof r.name === 'string' && r.name.trim() !== '');

// The rows of each wizard list that hold an amount but no name: setup would
// leave them out (a rent lost without a word), so the wizard asks for a name.
const AMOUNTS = { coreExpenses: ['amount'], debts: ['balance', 'apr', 'minPayment'], cards: ['balance', 'limit'] };

// For each list given, the positions of its nameless rows that hold an amount.
export function namelessRows(w, lists = Object.keys(AMOUNTS)) {
  const out = {};
  for (const list of lists) {
    const given = (v) => (typeof v === 'string' ? v.trim() !== '' : v !== undefined && v !== null);
    out[list] = (w[list] || []).flatMap((r, i) =>
      (named([r]).length === 0 && AMOUNTS[list].some((k) => given(r[k])) ? [i] : []));
  }
  return out;
}

// Category names trimmed, without empties or repeats, in the order given.
export function cleanList(names) {
  const out = [];
  for (const n of names) {
    const t = typeof n === 'string' ? n.trim() : '';
    if (t && !out.includes(t)) out.push(t);
  }
  return out;
}

export function setupBody(w) {
  const c = currencyByCode(w.currency);
  return {
    user_name: w.userName.trim(),
    currency: { code: c.code, symbol: c.symbol, name: c.name },
    wage: amountValue(w.wage),
    core_expenses: named(w.coreExpenses).map((e) => ({ name: e.name.trim(), amount: amountValue(e.amount) })),
    cards_debts: {
      debts: named(w.debts).map((d) => ({
        name: d.name.trim(),
        type: d.type || 'Other',
        original_balance: amountValue(d.balance),
        current_balance: amountValue(d.balance),
        apr: amountValue(d.apr),
        min_payment: amountValue(d.minPayment),
        status: 'Active',
        payments: [],
      })),
      cards: named(w.cards).map((k) => ({
        name: k.name.trim(),
        type: k.type || 'Credit Card',
        balance: amountValue(k.balance),
        limit: amountValue(k.limit),
        status: 'Active',
        payments: [],
        notes: '',
      })),
    },
    categories: {
      joint: cleanList(w.joint),
      personal: cleanList(w.personal),
      savings: cleanList(w.savings),
    },
  };
}

// A first household's starting lists, which the user edits in the wizard.
export const SUGGESTED = {
  joint: ['Bills', 'Groceries', 'Household'],
  personal: ['Food', 'Transport', 'Fun', 'Clothes', 'Health'],
  savings: ['Emergency fund', 'Holiday'],
};

export function emptyWizard() {
  return {
    userName: '',
    currency: 'GBP',
    wage: '',
    coreExpenses: [],
    debts: [],
    cards: [],
    joint: [...SUGGESTED.joint],
    personal: [...SUGGESTED.personal],
    savings: [...SUGGESTED.savings],
  };
}
