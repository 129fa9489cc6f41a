// Small households for the browser tests, in the document's own shape.

export const PERIOD = '1 March 2025 \u2192 31 March 2025';

export function slot(extra = {}) {
  return {
    wage: 2500.0,
    core_expenses: [{ name: 'Rent', amount: 900.0 }, { name: 'Phone', amount: 20.0 }],
    additional_expenses: [
      { category: 'Food', reason: 'Weekly shop', amount: 82.4, notes: '', date: '2025-03-03', budget_category: 'GROCERIES',
        paid_with_card: '', is_purchase: false, is_topup: false, topup_category: '', topup_amount: 0.0 },
    ],
    additional_incomes: [],
    savings: { 'Emergency fund': 150.0, Holiday: 0.0 },
    savings_targets: {},
    savings_withdrawals: [],
    savings_deposits: [],
    debt_snapshots: { Loan: 4000.0 },
    card_snapshots: { Visa: 100.0 },
    investment_contributions: [],
    personal_rollover: 0.0,
    budget_categories: [{ name: 'GROCERIES', allocated: 300.0, warn_pct: 80 }, { name: 'FUN', allocated: 50.0, warn_pct: 80 }],
    ...extra,
  };
}

export function period(name = PERIOD, extra = {}, slotExtra = {}) {
  return {
    name,
    period_start: '2025-03-01',
    period_end: '2025-03-31',
    created: '2025-03-01T09:00:00.5',
    locked: false,
    notes: '',
    joint_allocated: { Bills: 800.0, Groceries: 400.0 },
    joint_share_pct: { Bills: 60.0, Groceries: 50.0 },
    joint_transactions: [{ date: '02/03/2025', category: 'Bills', reason: 'Electricity', amount: 95.5, notes: '' }],
    joint_leftover: 0.0,
    transfers: [],
    profiles: { 0: slot(slotExtra) },
    ...extra,
  };
}

export function household({ periods = { [PERIOD]: period() }, current = PERIOD } = {}) {
  return {
    periods,
    current_period: current,
    setup_done: true,
    user_name: 'Sam',
    currency: { code: 'GBP', symbol: '\u00a3', name: 'British Pound' },
    bill_reminders: [],
    goals: [{ name: 'New sofa', target: 1200.0, current: 300.0, deadline: '2025-09-01' }],
    profiles: [{
      name: 'Sam',
      accent: '#00c48c',
      global_wage: 2500.0,
      global_core_expenses: [{ name: 'Rent', amount: 900.0 }, { name: 'Phone', amount: 20.0 }],
      investment_pots: [],
      personal_budget_categories: [{ name: 'GROCERIES', allocated: 300.0, warn_pct: 80 }, { name: 'FUN', allocated: 50.0, warn_pct: 80 }],
      debts: [{ name: 'Loan', type: 'Personal Loan', original_balance: 5000.0, current_balance: 4000.0, apr: 6.9,
        min_payment: 150.0, status: 'Active', payments: [] }],
      cards: [{ name: 'Visa', type: 'Credit Card', balance: 100.0, limit: 2000.0, status: 'Active', payments: [], notes: '' }],
    }],
    active_profile: 0,
    mortgage: {},
    config: { joint_categories: ['Bills', 'Groceries'], personal_categories: ['Food', 'Transport', 'Fun'],
      savings_types: ['Emergency fund', 'Holiday'] },
  };
}
