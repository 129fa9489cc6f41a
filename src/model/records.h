// Reading and finding the parts of records that operations work on: fields
// with defaults, lists, entries by position, map keys, the current period's
// slot and cards by name. Every handler goes through these.
#pragma once

#include <boost/json.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/lookups.h"
#include "model/texts.h"
#include "store/values.h"

namespace json = boost::json;

// A record's list in the three forms operations use:
// the list that must be there (absent or not a list fails the request),
json::array& required_list(json::object& record, std::string_view key);
// the list, created empty at the end of the record when absent,
json::array& list_created(json::object& record, std::string_view key);
// the list for reading, empty when absent (present but not a list fails).
const json::array& list_or_empty(const json::object& record, std::string_view key);

// The position that an `index` value names in a list of size entries: the
// whole-number conversion (which fails the request), then nothing when it is
// below 0 or not below size.
std::optional<std::size_t> entry_position(const json::value& index, std::size_t size);

// Removes the entry of record's list (absent counts as empty) at the position
// that index names; the whole-number conversion of index fails the request.
// Gives false, changing nothing, when the position is outside the list.
bool erase_entry(json::object& record, std::string_view list, const json::value& index);

// Removes every entry of list for which drop(entry) holds, the rest keeping
// their order, in one pass: erasing entries one by one moves the tail each
// time, which is quadratic in a long list.
template <class Drop>
void erase_where(json::array& list, Drop drop) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (drop(static_cast<const json::value&>(list[i]))) continue;
    if (kept != i) list[kept] = std::move(list[i]);
    ++kept;
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
}

// Removes the entries at positions (ascending, each inside list), in one pass.
void erase_positions(json::array& list, const std::vector<std::size_t>& positions);

// The active profile's slot in period (a detached record when it has none).
Record active_slot(json::object& doc, json::object& period);

// The first card of profile whose name equals name exactly, or nullptr. A
// card without a name before the match fails the request.
json::object* first_card_named(json::object& profile, const json::value& name);

// Raises the balance of the first card named name by amount, rounded to two
// decimals; no card of that name changes nothing.
void raise_card_balance(json::object& profile, const json::value& name, double amount);

// Whether body holds key, as the updates that touch only the keys a body names
// ask: an object has it as a key, an array as an element, a text as a
// substring. Any other body has no keys to ask about, and the request fails.
bool mentions(const json::value& body, std::string_view key);
