/*
 * Writes the household's first-run settings and updates them later. api_setup resets the user
 * name, the currency, the single profile and the three config category lists, and hands the same
 * lists to the store. api_update_config replaces only the lists and user_name that the body
 * mentions, and passes the store all three lists, with the unmentioned ones as the store already
 * holds them.
 */
#include "household/setup.h"

#include <array>
#include <stdexcept>

#include "model/convert.h"
#include "model/lookups.h"
#include "model/records.h"
#include "store/default_document.h"

namespace {

// The body's member key, which must be an object when present.
json::object sub_object(const Body& body, std::string_view key) {
  // An absent key gives an empty object, so each field read from it falls back to its default.
  json::value v = body.get(key, json::object());
  if (!v.is_object()) throw std::invalid_argument(std::string(key) + " is not an object");
  return std::move(v.get_object());
}

}  // namespace

Answer api_setup(Operation& op) {
  const Body& body = op.body();
  json::object& doc = op.doc();
  json::value user_name = body.get("user_name", "");
  doc["user_name"] = user_name;
  doc["currency"] = body.get("currency", default_currency());

  // Throws when cards_debts is not an object, after user_name and currency are already set in the
  // document.
  json::object cards_debts = sub_object(body, "cards_debts");
  json::object profile{
      {"name", user_name},
      {"accent", "#00c48c"},
      {"global_wage", fval(body.get("wage", 0))},
      {"global_core_expenses", body.get("core_expenses", json::array())},
      {"investment_pots", json::array()},
      {"personal_budget_categories", json::array()},
      {"debts", field(cards_debts, "debts", json::array())},
      {"cards", field(cards_debts, "cards", json::array())},
  };
  // Replaces every profile with this one at position 0, which active_profile is set to below.
  doc["profiles"] = json::array{std::move(profile)};

  json::object categories = sub_object(body, "categories");
  json::object& config = doc.at("config").as_object();
  config["joint_categories"] = field(categories, "joint", json::array());
  config["personal_categories"] = field(categories, "personal", json::array());
  config["savings_types"] = field(categories, "savings", json::array());
  // Reads back the values just written, so the store and the document hold the same lists.
  op.store().set_category_lists(op.held(), config["joint_categories"], config["personal_categories"],
                                config["savings_types"]);

  doc["active_profile"] = 0;
  doc["setup_done"] = true;
  return ok();
}

Answer api_update_config(Operation& op) {
  const Body& body = op.body();
  json::object& doc = op.doc();
  Store& store = op.store();
  // Starts from the store's lists, so the call below, which takes all three lists, keeps those the
  // body does not mention.
  std::array<json::value, 3> lists = {store.joint_categories(), store.personal_categories(),
                                      store.savings_types()};
  static constexpr std::array<std::string_view, 3> LIST_KEYS = {
      "joint_categories", "personal_categories", "savings_types"};

  bool lists_given = false;
  for (std::size_t i = 0; i < LIST_KEYS.size(); ++i) {
    if (!mentions(body.raw(), LIST_KEYS[i])) continue;
    json::value value = body.get(LIST_KEYS[i], nullptr);
    doc.at("config").as_object()[LIST_KEYS[i]] = value;
    lists[i] = std::move(value);
    lists_given = true;
  }
  if (lists_given) store.set_category_lists(op.held(), lists[0], lists[1], lists[2]);

  if (mentions(body.raw(), "user_name")) doc["user_name"] = body.get("user_name", nullptr);
  return ok();
}
