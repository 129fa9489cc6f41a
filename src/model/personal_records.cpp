/*
 * Helpers for the personal budget routes. They locate the profile and slot that a template change
 * writes to, get or create maps, read today in both stored date forms, and build or recognise the
 * Expense that a wage contribution writes. wage_expense and is_wage_contribution pair up through
 * the reason prefix and an integer topup_amount.
 */
#include "model/personal_records.h"

#include <chrono>
#include <ctime>

#include "model/calendar.h"
#include "model/records.h"

TemplateOwners template_owners(json::object& doc) {
  Record profile = get_active_profile(doc);
  json::object* period = current_period(doc);
  // Without a current period the slot is detached, so changes to it are dropped while changes to
  // the profile are kept.
  return {std::move(profile), period ? active_slot(doc, *period) : Record::detached()};
}

json::object& map_created(json::object& record, std::string_view key) {
  auto it = record.find(key);
  // operator[] appends a null at the end of the record, and emplace_object turns it into an empty
  // map.
  if (it == record.end()) return record[key].emplace_object();
  return it->value().as_object();
}

json::array* find_list(json::object& record, std::string_view key) {
  auto it = record.find(key);
  return it == record.end() ? nullptr : &it->value().as_array();
}

TodayForms today_forms() {
  std::tm now = local_tm(std::chrono::system_clock::to_time_t(clock_now()));
  // Both texts come from a single tm. Calling today_day_form and today_slash_form instead would
  // read the clock twice.
  return {format_tm(now, "%Y-%m-%d"), format_tm(now, "%d/%m/%Y")};
}

bool is_wage_contribution(const json::object& expense) {
  const json::value* reason = expense.if_contains("reason");
  const json::value* topup_amount = expense.if_contains("topup_amount");
  if (!reason || !reason->is_string() || !topup_amount ||
      !(topup_amount->is_int64() || topup_amount->is_uint64()))
    return false;
  std::string_view r = reason->get_string();
  auto starts = [r](std::string_view what) {
    // The reason must continue with the separator, so "Savings contribution — Emergency fund"
    // matches while "Savings contribution" alone does not.
    return r.starts_with(std::string(what) + std::string(EM_DASH_SEP));
  };
  return is_text(field(expense, "category", ""), "MISC") &&
         (starts(SAVINGS_CONTRIBUTION) || starts(INVESTMENT_CONTRIBUTION));
}

json::object wage_expense(std::string_view reason, double amount, std::string_view day_form) {
  return {
      {"category", "MISC"},
      {"reason", reason},
      {"amount", amount},
      {"notes", ""},
      {"date", day_form},
      {"budget_category", ""},
      {"paid_with_card", ""},
      {"is_purchase", false},
      {"is_topup", false},
      {"topup_category", ""},
      // A whole number here, where the other Expenses hold a number.
      {"topup_amount", 0},
  };
}
