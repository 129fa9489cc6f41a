// The active profile's additional expenses and incomes in the current period.
// A card purchase raises the card's balance; deleting a top-up contribution
// takes the top-up back out of the joint allocation and its matching transfers.
#pragma once

#include "service/operation.h"

// POST /api/personal/expense/add: appends an Expense built from the body; when
// paid_with_card names a card of the active profile, the first such card's
// balance rises by the amount, rounded to two decimals. Refuses "No period",
// "Locked".
Answer api_add_expense(Operation& op);

// POST /api/personal/expense/delete: removes the expense at index (default 0);
// a top-up contribution also lowers its category's allocation (floored at 0.0)
// and removes every top-up transfer of its category within 0.01 of its amount.
// Out of range: ok, nothing written. Refuses "No period".
Answer api_del_expense(Operation& op);

// POST /api/personal/expense/edit: changes the fields the body names of the
// expense at index; is_purchase follows paid_with_card, and a card purchase's
// balances move by the difference (old card less the old amount, new card
// plus the new amount, each rounded to two decimals). Refuses "No period",
// "Locked", the edit checks (400, 404), and with 409 an expense that a top-up
// or a contribution from the wage wrote.
Answer api_edit_expense(Operation& op);

// POST /api/personal/income/add: appends an Income (description, amount,
// allocated_to). Refuses "No period".
Answer api_add_income(Operation& op);

// POST /api/personal/income/edit: changes description, amount or
// allocated_to of the income at index. Refuses "No period", the edit checks
// (400, 404), and with 409 an income that a joint-to-personal transfer wrote.
Answer api_edit_income(Operation& op);

// POST /api/personal/income/delete: removes the income at index (default 0);
// out of range: ok, nothing written. Refuses "No period".
Answer api_del_income(Operation& op);
