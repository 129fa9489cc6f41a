#include "liabilities/mortgage.h"

#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "liabilities/liabilities_records.h"
#include "model/calendar.h"
#include "model/convert.h"
#include "model/records.h"

namespace {

enum class As { Amount, Whole, Received };

json::value converted(const json::value& v, As as) {
  switch (as) {
    case As::Amount:
      return fval(v);
    case As::Whole:
      return to_whole(v);
    case As::Received:
      break;
  }
  return v;
}

}  // namespace

Answer api_save_mortgage(Operation& op) {
  const Body& body = op.body();
  json::object mortgage{
      {"property_value", fval(body.get("property_value", 0))},
      {"original_loan", fval(body.get("original_loan", 0))},
      {"current_balance", fval(body.get("current_balance", 0))},
      {"interest_rate", fval(body.get("interest_rate", 0))},
      {"monthly_payment", fval(body.get("monthly_payment", 0))},
      {"remaining_term", to_whole(body.get("remaining_term", 0))},
      {"linked_core_expense", body.get("linked_core_expense", "")},
  };
  json::object& doc = op.doc();
  const json::object& old = mortgage_record(doc);
  mortgage["rate_history"] = field(old, "rate_history", json::array());
  mortgage["created"] = field(old, "created", json::string(now_timestamp_form()));
  doc["mortgage"] = std::move(mortgage);
  return ok();
}

Answer api_update_mortgage(Operation& op) {
  // In this order; interest_rate and original_loan are never updated.
  static constexpr std::array<std::pair<std::string_view, As>, 5> UPDATED{{
      {"property_value", As::Amount},
      {"current_balance", As::Amount},
      {"monthly_payment", As::Amount},
      {"remaining_term", As::Whole},
      {"linked_core_expense", As::Received},
  }};
  json::object& doc = op.doc();
  // Each key is tested before it is read: a body that is an array without the
  // key as an element, or a text without it inside, changes nothing; true or a
  // number cannot be tested at all.
  for (const auto& [key, as] : UPDATED) {
    if (!mentions(op.body().raw(), key)) continue;
    json::value value = converted(op.body().get(key, nullptr), as);
    mortgage_record(doc)[key] = std::move(value);
  }
  // Written back even when no key was given, as it was.
  return ok();
}

Answer api_remortgage(Operation& op) {
  const Body& body = op.body();
  json::object& mortgage = mortgage_record(op.doc());
  // The terms that end, exactly as stored.
  json::value rate = field(mortgage, "interest_rate", 0);
  json::value term = field(mortgage, "remaining_term", 0);
  json::value payment = field(mortgage, "monthly_payment", 0);
  json::object change{
      {"date", today_slash_form()},  // the day they end
      {"interest_rate", rate},      {"monthly_payment", payment},
      {"remaining_term", term},     {"note", body.get("note", "")},
  };
  list_created(mortgage, "rate_history").push_back(std::move(change));
  mortgage["interest_rate"] = fval(body.get("interest_rate", rate));
  mortgage["remaining_term"] = to_whole(body.get("remaining_term", term));
  mortgage["monthly_payment"] = fval(body.get("monthly_payment", payment));
  return ok();
}
