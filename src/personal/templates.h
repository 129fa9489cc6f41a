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
// POST /api/budget_category/edit: changes allocated or warn_pct of the
// category called name, in the template and in the current copies of that
// name; new_name (upper-cased as the add does) renames them and the current
// period's expenses filed under the old name. 404 when the template has no
// such name, 409 when the new name is another category's, 400 for the edit checks.
Answer api_edit_budget_cat(Operation& op);
// POST /api/budget_category/delete: removes every template entry of the name; copies stay.
Answer api_del_budget_cat(Operation& op);
