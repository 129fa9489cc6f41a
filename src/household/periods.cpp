#include "household/periods.h"

#include <array>
#include <cstdio>
#include <stdexcept>

#include "model/calendar.h"
#include "model/convert.h"
#include "model/lookups.h"
#include "model/records.h"
#include "model/texts.h"
#include "store/json_codec.h"

namespace {

// YYYY-M-D, the day form read leniently.
std::optional<Date> parse_day(const json::value& v) {
  if (!v.is_string()) return std::nullopt;
  return parse_day_form(v.get_string());
}

// "5 March 2025": the day without a leading zero, the English month name
// (never the machine's locale), the four-digit year.
std::string day_name(const Date& d) {
  char year[8];
  std::snprintf(year, sizeof year, "%04d", d.year);
  return std::to_string(d.day) + " " + MONTH_NAMES[d.month - 1] + " " + year;
}

// The keys a category list gives, in order: the entries of an array, the
// characters of a text, the keys of an object. Anything else is no list.
std::vector<std::string> category_keys(const json::value& list) {
  std::vector<std::string> keys;
  switch (list.kind()) {
    case json::kind::array:
      for (const json::value& e : list.get_array()) keys.push_back(key_text(e));
      break;
    case json::kind::string:
      for (char c : std::string_view(list.get_string())) {
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80)
          keys.back() += c;  // UTF-8 continuation
        else
          keys.emplace_back(1, c);
      }
      break;
    case json::kind::object:
      for (const auto& kv : list.get_object()) keys.emplace_back(kv.key());
      break;
    default:
      throw std::invalid_argument("category list is not a list");
  }
  return keys;
}

// Each category of the list with the same starting amount; a repeated
// category keeps the place of its first occurrence.
json::object category_map(const json::value& list, double start) {
  json::object map;
  for (const std::string& key : category_keys(list)) map[key] = start;
  return map;
}

// Separate copies of the profile's template entries, which must be records.
json::array template_copies(const json::object& profile, std::string_view key) {
  json::array copies;
  for (const json::value& entry : list_or_empty(profile, key)) copies.push_back(entry.as_object());
  return copies;
}

// Name → balance for the profile's debts or cards; a later entry of the same
// name overwrites the balance in the place of the first.
json::object balance_snapshots(const json::object& profile, std::string_view key,
                               std::string_view balance_key) {
  json::object snapshots;
  for (const json::value& entry : list_or_empty(profile, key)) {
    const json::object& record = entry.as_object();
    snapshots[key_text(record.at("name"))] = fval(field(record, balance_key, 0));
  }
  return snapshots;
}

json::object new_slot(const json::object& profile, const json::value& wage,
                      const json::value& savings_types) {
  return {
      {"wage", fval(wage)},
      {"core_expenses", template_copies(profile, "global_core_expenses")},
      {"additional_expenses", json::array()},
      {"additional_incomes", json::array()},
      {"savings", category_map(savings_types, 0.0)},
      {"savings_targets", json::object()},
      {"savings_withdrawals", json::array()},
      {"savings_deposits", json::array()},
      {"debt_snapshots", balance_snapshots(profile, "debts", "current_balance")},
      {"card_snapshots", balance_snapshots(profile, "cards", "balance")},
      {"investment_contributions", json::array()},
      {"personal_rollover", 0.0},
      {"budget_categories", template_copies(profile, "personal_budget_categories")},
  };
}

// base, or base (2), base (3)... : the first that is not yet a period's name.
std::string unique_name(const json::object& periods, const std::string& base) {
  std::string name = base;
  for (int n = 2; periods.contains(name); ++n) name = base + " (" + std::to_string(n) + ")";
  return name;
}

// Whether name is a key of periods. Only a text can be; an array or an object
// used as a name fails the request.
bool is_period(const json::object& doc, const json::value& name) {
  if (name.is_array() || name.is_object()) throw std::invalid_argument("period name is not text");
  return name.is_string() && doc.at("periods").as_object().contains(name.get_string());
}

}  // namespace

std::optional<std::string> name_from_dates(const json::value& start, const json::value& end) {
  auto first = parse_day(start);
  auto last = parse_day(end);
  if (!first || !last) return std::nullopt;
  return day_name(*first) + std::string(ARROW_SEP) + day_name(*last);
}

Answer api_new_period(Operation& op) {
  const Body& body = op.body();
  json::object& doc = op.doc();
  json::value start = body.get("period_start", "");
  json::value end = body.get("period_end", "");
  std::optional<std::string> base = name_from_dates(start, end);
  if (!base) base = key_text(body.get("name", start));
  json::object& periods = doc.at("periods").as_object();
  std::string name = unique_name(periods, *base);

  std::int64_t position = active_position(doc);
  Record profile = get_active_profile(doc);
  json::object slot = new_slot(*profile, body.get("wage", 0), op.store().savings_types());

  const json::value& joint = op.store().joint_categories();
  json::object period{
      {"name", name},
      {"period_start", start},
      {"period_end", end},
      {"created", now_timestamp_form()},
      {"locked", false},
      {"notes", ""},
      {"joint_allocated", category_map(joint, 0.0)},
      {"joint_share_pct", category_map(joint, 50.0)},
      {"joint_transactions", json::array()},
      {"joint_leftover", 0.0},
      {"transfers", json::array()},
      {"profiles", json::object{{std::to_string(position), std::move(slot)}}},
  };
  periods[name] = std::move(period);
  doc["current_period"] = name;

  Answer a = ok();
  a.value.as_object()["name"] = name;
  return a;
}

Answer api_select_period(Operation& op) {
  json::object& doc = op.doc();
  json::value name = op.body().get("name", "");
  if (!is_period(doc, name)) return refuse("Not found", 404);
  doc["current_period"] = name;
  return ok();
}

Answer api_lock_period(Operation& op) {
  const Body& body = op.body();
  json::object& doc = op.doc();
  json::value name = body.get("name", field(doc, "current_period", ""));
  if (!is_period(doc, name)) return refuse("Not found", 404);
  json::object& period = doc.at("periods").as_object().at(name.get_string()).as_object();
  period["locked"] = body.get("locked", true);
  return ok();
}

Answer api_delete_period(Operation& op) {
  json::object& doc = op.doc();
  json::value name = op.body().get("name", "");
  if (!is_period(doc, name)) return refuse("Not found", 404);
  json::object& periods = doc.at("periods").as_object();
  // Stored order decides the next current period, so the erase must keep it.
  periods.stable_erase(name.get_string());
  if (field(doc, "current_period", nullptr) == name)
    doc["current_period"] =
        periods.empty() ? json::value(nullptr) : json::value(periods.begin()->key());
  return ok();
}

Answer api_update_notes(Operation& op) {
  json::object* period = current_period(op.doc());
  if (!period) return ok_unchanged();
  (*period)["notes"] = op.body().get("notes", "");
  return ok();
}
