/*
 * Builds the JSON records that the joint and personal routes share. Each builder writes its keys
 * in a fixed order, which boost::json objects keep as insertion order. is_transfer_income
 * recognises an Income by the description prefix and the allocation that a transfer gives it.
 */
#include "model/joint_records.h"

#include "model/convert.h"
#include "store/values.h"

std::string with_note(std::string base, const json::value& note) {
  // Base "Groceries" with note "weekly" gives "Groceries — weekly". A note that does not count as
  // true leaves base unchanged.
  if (counts_as_true(note)) {
    base += EM_DASH_SEP;
    base += display_text(note);
  }
  return base;
}

json::object joint_transaction_record(json::value date, json::value category, json::value reason,
                                      double amount, json::value notes) {
  return {{"date", std::move(date)},
          {"category", std::move(category)},
          {"reason", std::move(reason)},
          {"amount", amount},
          {"notes", std::move(notes)}};
}

bool is_transfer_income(const json::object& income) {
  const json::value* description = income.if_contains("description");
  // Both tests must hold, so an Income with the prefix but any other allocation is not counted as
  // a transfer's.
  return description && description->is_string() &&
         std::string_view(description->get_string()).starts_with(TRANSFER_INCOME_START) &&
         is_text(field(income, "allocated_to", ""), TRANSFER_INCOME_ALLOCATION);
}

json::object income_record(json::value description, double amount, json::value allocated_to) {
  return {{"description", std::move(description)},
          {"amount", amount},
          {"allocated_to", std::move(allocated_to)}};
}

json::object expense_record(ExpenseFields f) {
  // is_purchase is computed once here, and the record also keeps paid_with_card as it was given.
  bool is_purchase = counts_as_true(f.paid_with_card);
  return {{"category", std::move(f.category)},
          {"reason", std::move(f.reason)},
          {"amount", f.amount},
          {"notes", std::move(f.notes)},
          {"date", std::move(f.date)},
          {"budget_category", std::move(f.budget_category)},
          {"paid_with_card", std::move(f.paid_with_card)},
          {"is_purchase", is_purchase},
          {"is_topup", std::move(f.is_topup)},
          {"topup_category", std::move(f.topup_category)},
          {"topup_amount", std::move(f.topup_amount)}};
}
