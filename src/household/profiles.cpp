#include "household/profiles.h"

#include <string>

#include "model/convert.h"
#include "model/lookups.h"
#include "model/records.h"

namespace {

bool in_range(std::int64_t index, const json::array& list) {
  return index >= 0 && index < static_cast<std::int64_t>(list.size());
}

// The period's slots without the deleted member's, each later one moved down a
// position, in their stored order. Slots are carried over unchanged.
json::object renumbered_slots(json::object& period, std::int64_t deleted) {
  auto stored = period.find("profiles");
  json::object slots =
      stored == period.end() ? json::object() : std::move(stored->value().as_object());
  slots.stable_erase(std::to_string(deleted));
  json::object renumbered;
  for (const auto& kv : slots) {
    std::int64_t k = to_whole(json::value(kv.key()));
    renumbered[std::to_string(k < deleted ? k : k - 1)] = kv.value();
  }
  return renumbered;
}

// The active position after the profile at deleted is gone, with remaining
// profiles left: the same member when it is behind the deleted one, the one
// that moves into its place, or the first. Unchanged positions stay as stored.
void move_active_profile(json::object& doc, std::int64_t deleted, std::int64_t remaining) {
  std::int64_t a = active_position(doc);
  std::int64_t b = a > deleted ? a - 1 : a;
  if (b >= remaining)
    doc["active_profile"] = 0;
  else if (b != a)
    doc["active_profile"] = b;
}

}  // namespace

Answer api_edit_profile(Operation& op) {
  const Body& body = op.body();
  json::object& doc = op.doc();
  std::int64_t index = to_whole(body.get("index", 0));
  json::array& profiles = doc.at("profiles").as_array();
  if (!in_range(index, profiles)) return ok_unchanged();
  json::object& profile = profiles[static_cast<std::size_t>(index)].as_object();
  profile["name"] = body.get("name", field(profile, "name", ""));
  return ok();
}

Answer api_delete_profile(Operation& op) {
  json::object& doc = op.doc();
  std::int64_t index = to_whole(op.body().get("index", 0));
  json::array& profiles = doc.at("profiles").as_array();
  if (profiles.size() <= 1) return refuse("Cannot delete the only profile", 400);
  if (!in_range(index, profiles)) return refuse("Not found", 404);

  profiles.erase(profiles.begin() + index);
  for (auto& kv : doc.at("periods").as_object()) {
    json::object& period = kv.value().as_object();
    period["profiles"] = renumbered_slots(period, index);
  }
  move_active_profile(doc, index, static_cast<std::int64_t>(profiles.size()));
  return ok();
}
