// The household's monthly bill reminders.
#pragma once

#include "service/operation.h"

// POST /api/bill/add: appends a BillReminder (name, due_day, amount, category).
Answer api_add_bill(Operation& op);
// POST /api/bill/delete: removes the bill at index; ok, writing nothing, when there is none.
Answer api_del_bill(Operation& op);
// POST /api/bill/edit: changes name, due_day, amount or category of the bill
// at index. Refuses only the edit checks (400, 404).
Answer api_edit_bill(Operation& op);
// GET /api/bill/next_dates: every bill with its next_date and days_until, soonest
// first; fails while a stored due day is below 1 or not a whole number.
Answer api_bill_next_dates(Operation& op);
