// Savings pots and investments of the active profile.
#pragma once

#include "service/operation.h"

// POST /api/savings/update: sets a pot of the current slot to the amount, unrounded; "No period".
Answer api_savings_update(Operation& op);
// POST /api/savings/contribute: adds the amount to a pot, rounded to 2 places, and books an
// Expense when paid from the wage; "No period".
Answer api_savings_contribute(Operation& op);
// POST /api/investment/contribute: records an InvestmentContribution, paid from the wage (an
// Expense) or from a savings pot (floored at 0.0, unrounded) or elsewhere; "No period".
Answer api_inv_contribute(Operation& op);
// POST /api/investment/pot/add: appends an InvestmentPot (name, notes "") to the active profile.
Answer api_add_inv_pot(Operation& op);
