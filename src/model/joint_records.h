// The records that the joint account's routes and the personal routes both
// write (JointTransaction, Income, Expense), built with their keys in the
// order the data file keeps, and the display texts built into them.
#pragma once

#include <boost/json.hpp>
#include <string>
#include <string_view>

#include "model/texts.h"

namespace json = boost::json;

// base, followed by " — " and the note when the note counts as true.
std::string with_note(std::string base, const json::value& note);

// The start of the description of the Income that a joint-to-personal
// transfer writes: "Transfer from joint (" category ")", then the note.
inline constexpr std::string_view TRANSFER_INCOME_START = "Transfer from joint (";
inline constexpr std::string_view TRANSFER_INCOME_ALLOCATION = "Available budget";

// Whether income reads as one a joint-to-personal transfer wrote: its
// description starts as the transfer writes it and it goes to the available budget.
bool is_transfer_income(const json::object& income);

// A JointTransaction: date, category, reason, amount, notes.
json::object joint_transaction_record(json::value date, json::value category, json::value reason,
                                      double amount, json::value notes);

// An Income: description, amount, allocated_to.
json::object income_record(json::value description, double amount, json::value allocated_to);

// An Expense's eleven keys in their order; is_purchase is derived from
// paid_with_card (true exactly when it counts as true).
struct ExpenseFields {
  json::value category = "MISC";
  json::value reason = "";
  double amount = 0.0;
  json::value notes = "";
  json::value date;
  json::value budget_category = "";
  json::value paid_with_card = "";
  json::value is_topup = false;
  json::value topup_category = "";
  json::value topup_amount = 0.0;
};
json::object expense_record(ExpenseFields f);
