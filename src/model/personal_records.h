// Finding and building the records of a member's personal budget: the slot
// that template changes reach, the savings map, and the Expense that a
// contribution from the wage writes.
#pragma once

#include <boost/json.hpp>
#include <string>
#include <string_view>

#include "model/lookups.h"

namespace json = boost::json;

// The records a template change reaches: the active profile (the template's
// owner) and its slot in the current period (the copy's owner). Either is a
// detached record when it does not exist, so a change to it is lost.
struct TemplateOwners {
  Record profile;
  Record slot;
};
TemplateOwners template_owners(json::object& doc);

// The record's map under key, created empty at the end of the record when
// absent (present but not a map fails the request).
json::object& map_created(json::object& record, std::string_view key);

// The record's list under key, or nullptr when absent (present but not a list
// fails the request).
json::array* find_list(json::object& record, std::string_view key);

// One reading of the local date in its two stored forms, so that the records
// one request writes carry the same day even at midnight.
struct TodayForms {
  std::string day;    // %Y-%m-%d
  std::string slash;  // %d/%m/%Y
};
TodayForms today_forms();

// The reasons of the Expenses that savings and investment contributions paid
// from the wage write, before the separator and the pot or fund.
inline constexpr std::string_view SAVINGS_CONTRIBUTION = "Savings contribution";
inline constexpr std::string_view INVESTMENT_CONTRIBUTION = "Investment";

// Whether expense reads as one a contribution from the wage wrote: category
// MISC, a reason that starts as the contribution writes it, and topup_amount a
// whole number (the expense add always stores a number with a fraction part).
bool is_wage_contribution(const json::object& expense);

// The Expense that a contribution paid from the wage adds to the slot's
// additional_expenses: category MISC, the amount unrounded, date in the day form.
json::object wage_expense(std::string_view reason, double amount, std::string_view day_form);
