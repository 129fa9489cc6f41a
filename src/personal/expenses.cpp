#include "personal/expenses.h"

#include <cmath>

#include "model/calendar.h"
#include "model/convert.h"
#include "model/joint_records.h"
#include "model/lookups.h"
#include "model/records.h"
#include "model/topup_records.h"

namespace {

// An entry that a top-up booked, or that the page marked as one: both marks
// must count as true.
bool is_topup_contribution(const json::value& entry) {
  if (!entry.is_object()) return false;
  const json::object& e = entry.get_object();
  return counts_as_true(field(e, "is_topup", false)) &&
         counts_as_true(field(e, "topup_category", ""));
}

// Removes every top-up transfer of category whose amount is within 0.01 of
// amount; the period gets an empty list when it had none.
void remove_matching_topups(json::object& period, const json::value& category, double amount) {
  json::array& transfers = list_created(period, "transfers");
  auto matches = [&](const json::value& t) {
    const json::object* transfer = t.if_object();
    if (!transfer || !counts_as_true(field(*transfer, "is_topup", false))) return false;
    auto c = transfer->find("topup_category");
    return c != transfer->end() && c->value() == category &&
           std::fabs(amount - topup_amount_of(*transfer)) < 0.01;
  };
  erase_where(transfers, matches);
}

}  // namespace

Answer api_add_expense(Operation& op) {
  json::object& doc = op.doc();
  json::object* current = current_period(doc);
  if (!current) return refuse(NO_PERIOD, 400);
  if (is_locked(*current)) return refuse(LOCKED, 400);
  Record slot = active_slot(doc, *current);
  const Body& body = op.body();
  double amount = fval(body.get("amount", 0));
  json::value card = body.get("paid_with_card", "");
  list_created(*slot, "additional_expenses")
      .push_back(expense_record({.category = body.get("category", "MISC"),
                                 .reason = body.get("reason", ""),
                                 .amount = amount,
                                 .notes = body.get("notes", ""),
                                 .date = body.get("date", json::string(today_day_form())),
                                 .budget_category = body.get("budget_category", ""),
                                 .paid_with_card = card,
                                 .is_topup = body.get("is_topup", false),
                                 .topup_category = body.get("topup_category", ""),
                                 .topup_amount = fval(body.get("topup_amount", 0))}));
  if (counts_as_true(card)) raise_card_balance(*get_active_profile(doc), card, amount);
  return ok();
}

Answer api_del_expense(Operation& op) {
  json::object& doc = op.doc();
  json::object* current = current_period(doc);
  if (!current) return refuse(NO_PERIOD, 400);
  json::object& period = *current;
  Record slot = active_slot(doc, period);
  auto index =
      entry_position(op.body().get("index", 0), list_or_empty(*slot, "additional_expenses").size());
  if (!index) return ok_unchanged();
  json::array& expenses = required_list(*slot, "additional_expenses");
  const json::value& entry = expenses[*index];
  if (is_topup_contribution(entry)) {
    const json::object& e = entry.get_object();
    json::value category = e.at("topup_category");
    double amount = topup_amount_of(e);
    withdraw_allocation(period, category, amount);
    remove_matching_topups(period, category, amount);
  }
  expenses.erase(expenses.begin() + static_cast<std::ptrdiff_t>(*index));
  return ok();
}

Answer api_add_income(Operation& op) {
  json::object& doc = op.doc();
  json::object* current = current_period(doc);
  if (!current) return refuse(NO_PERIOD, 400);
  Record slot = active_slot(doc, *current);
  const Body& body = op.body();
  list_created(*slot, "additional_incomes")
      .push_back(income_record(body.get("description", ""), fval(body.get("amount", 0)),
                               body.get("allocated_to", "Available budget")));
  return ok();
}

Answer api_del_income(Operation& op) {
  json::object& doc = op.doc();
  json::object* current = current_period(doc);
  if (!current) return refuse(NO_PERIOD, 400);
  Record slot = active_slot(doc, *current);
  return erase_entry(*slot, "additional_incomes", op.body().get("index", 0)) ? ok()
                                                                             : ok_unchanged();
}
