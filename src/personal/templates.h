// The active profile's templates (core expenses and budget categories), with
// their changes carried into its slot of the current period.
#pragma once

#include "service/operation.h"

// POST /api/core_expense/add: appends a CoreExpense to the template and to the current copy.
Answer api_add_core_expense(Operation& op);
// POST /api/core_expense/edit: sets name and amount at index in template and copy, each bounded
// alone.
Answer api_edit_core_expense(Operation& op);
// POST /api/core_expense/delete: removes the entry at index from template and copy, each bounded
// alone.
Answer api_del_core_expense(Operation& op);
// POST /api/budget_category/add: appends an upper-case BudgetCategory to template and copy;
// "Exists" when the template holds the name.
Answer api_add_budget_cat(Operation& op);
// POST /api/budget_category/delete: removes every template entry of the name; copies stay.
Answer api_del_budget_cat(Operation& op);
