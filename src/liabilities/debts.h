// The active profile's debts and cards.
#pragma once

#include "service/operation.h"

// POST /api/debt/add: appends a Debt (status "Active", no payments) to the active profile.
Answer api_add_debt(Operation& op);
// POST /api/debt/pay: pays the debt at index; "Not found" (404) when there is none.
Answer api_pay_debt(Operation& op);
// POST /api/debt/edit: changes name, type, original_balance, current_balance,
// apr or min_payment of the debt at index; status and payments stay.
// Refuses only the edit checks (400, 404).
Answer api_edit_debt(Operation& op);
// POST /api/debt/delete: removes the debt at index; ok, writing nothing, when there is none.
Answer api_del_debt(Operation& op);

// POST /api/card/add: appends a Card (status "Active", no payments) to the active profile.
Answer api_add_card(Operation& op);
// POST /api/card/pay: pays the card at index; "Not found" (404) when there is none.
Answer api_pay_card(Operation& op);
// POST /api/card/edit: changes name, type, balance, limit or notes of the card
// at index; status and payments stay. Refuses only the edit checks (400, 404).
Answer api_edit_card(Operation& op);
// POST /api/card/delete: removes the card at index; ok, writing nothing, when there is none.
Answer api_del_card(Operation& op);
