/*
 * Finds the records that operations act on inside the document. The current period is found
 * through current_period's name, the active profile through active_profile, and that profile's
 * slot inside a period. The lookups that return mutable records throw when the document's shape is
 * wrong, while current_period_name only reads and never throws. A missing profile or slot gives a
 * detached Record, so callers need no null checks.
 */
#include "model/lookups.h"

#include "model/convert.h"

namespace {

// current_period when it counts as true and is a text.
const json::string* current_name_text(const json::object& doc) {
  auto name = doc.find("current_period");
  // A name that counts as true but is not a text, such as a number, is treated as no name.
  if (name == doc.end() || !counts_as_true(name->value()) || !name->value().is_string())
    return nullptr;
  return &name->value().get_string();
}

}  // namespace

json::object* current_period(json::object& doc) {
  const json::string* name = current_name_text(doc);
  if (!name) return nullptr;
  auto periods = doc.find("periods");
  if (periods == doc.end()) return nullptr;
  // as_object throws when periods, or the period itself, is not an object.
  auto it = periods->value().as_object().find(*name);
  if (it == periods->value().as_object().end()) return nullptr;
  return &it->value().as_object();
}

std::optional<std::string_view> current_period_name(const json::object& doc) {
  const json::string* name = current_name_text(doc);
  if (!name) return std::nullopt;
  auto periods = doc.find("periods");
  if (periods == doc.end() || !periods->value().is_object() ||
      !periods->value().get_object().contains(*name))
    return std::nullopt;
  return std::string_view(*name);
}

bool is_locked(const json::object& period) {
  auto locked = period.find("locked");
  return locked != period.end() && counts_as_true(locked->value());
}

std::int64_t active_position(const json::object& doc) {
  auto it = doc.find("active_profile");
  // A present value that to_whole cannot convert, such as null, throws ConversionError.
  return it == doc.end() ? 0 : to_whole(it->value());
}

Record get_active_profile(json::object& doc) {
  std::int64_t pos = active_position(doc);
  auto it = doc.find("profiles");
  if (it == doc.end()) return Record::detached();
  json::array& profiles = it->value().as_array();
  // With two profiles, positions 0 and 1 are found, while -1 and 2 give a detached record.
  if (pos < 0 || pos >= static_cast<std::int64_t>(profiles.size())) return Record::detached();
  return Record(profiles[static_cast<std::size_t>(pos)].as_object());
}

Record get_slot(json::object& period, std::int64_t position) {
  auto it = period.find("profiles");
  if (it == period.end()) return Record::detached();
  json::object& slots = it->value().as_object();
  // Slots are keyed by decimal text, so position 2 looks up "2".
  auto slot = slots.find(std::to_string(position));
  if (slot == slots.end()) return Record::detached();
  return Record(slot->value().as_object());
}
