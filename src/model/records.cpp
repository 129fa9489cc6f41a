/*
 * Helpers for the lists and keys of stored records: fetching, creating or defaulting lists,
 * turning a request's index into a position, and erasing entries. Indexes are converted through
 * to_whole, so a bad index throws while an out-of-range one gives nothing. Also finds the active
 * slot and finds cards by name.
 */
#include "model/records.h"

#include <stdexcept>

#include "model/convert.h"

json::array& required_list(json::object& record, std::string_view key) {
  // Throws when the key is absent or its value is not a list.
  return record.at(key).as_array();
}

json::array& list_created(json::object& record, std::string_view key) {
  auto it = record.find(key);
  if (it == record.end()) return record[key].emplace_array();
  return it->value().as_array();
}

const json::array& list_or_empty(const json::object& record, std::string_view key) {
  // Returned when the key is absent; a present value that is not a list still throws.
  static const json::array EMPTY;
  auto it = record.find(key);
  return it == record.end() ? EMPTY : it->value().as_array();
}

std::optional<std::size_t> entry_position(const json::value& index, std::size_t size) {
  std::int64_t i = to_whole(index);
  // With size 3, "1" gives 1, while 3 and -1 give nothing.
  if (i < 0 || static_cast<std::uint64_t>(i) >= size) return std::nullopt;
  return static_cast<std::size_t>(i);
}

bool erase_entry(json::object& record, std::string_view list, const json::value& index) {
  auto it = record.find(list);
  if (it == record.end()) {
    to_whole(index);  // a bad index fails even where there is no list
    return false;
  }
  json::array& entries = it->value().as_array();
  auto pos = entry_position(index, entries.size());
  if (!pos) return false;
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(*pos));
  return true;
}

void erase_positions(json::array& list, const std::vector<std::size_t>& positions) {
  std::size_t next = 0, index = 0;
  erase_where(list, [&](const json::value&) {
    // positions must be ascending, because the counter only moves forward: given [2, 0], only
    // position 2 is dropped. This also relies on erase_where showing each element once, in list
    // order.
    bool drop = next < positions.size() && positions[next] == index;
    if (drop) ++next;
    ++index;
    return drop;
  });
}

bool mentions(const json::value& body, std::string_view key) {
  switch (body.kind()) {
    case json::kind::object:
      return body.get_object().contains(key);
    case json::kind::array:
      for (const json::value& e : body.get_array())
        if (e.is_string() && e.get_string() == key) return true;
      return false;
    case json::kind::string:
      // A text matches when the key appears anywhere inside it, so "amount,notes" mentions
      // "notes".
      return std::string_view(body.get_string()).find(key) != std::string_view::npos;
    default:
      throw std::invalid_argument("a body that is not an object, a list or a text names no keys");
  }
}

Record active_slot(json::object& doc, json::object& period) {
  return get_slot(period, active_position(doc));
}

json::object* first_card_named(json::object& profile, const json::value& name) {
  auto cards = profile.find("cards");
  if (cards == profile.end()) return nullptr;
  for (json::value& card : cards->value().as_array()) {
    // A card without a name before the match fails the request.
    json::object& c = card.as_object();
    // Names are compared by JSON equality, so a name given as a number never matches a text name.
    // The first match wins.
    if (c.at("name") == name) return &c;
  }
  return nullptr;
}

void raise_card_balance(json::object& profile, const json::value& name, double amount) {
  if (json::object* card = first_card_named(profile, name))
    (*card)["balance"] = round2(fval(field(*card, "balance", 0)) + amount);
}
