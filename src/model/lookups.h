// The lookups through which operations find their targets: the current
// period, the active profile and its slot.
#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace json = boost::json;

// A record found in the working document, or a detached empty record that is
// not part of it: changes to a detached record are never stored.
class Record {
 public:
  explicit Record(json::object& found) : target_(&found) {}
  static Record detached() {
    Record r;
    r.owned_ = std::make_unique<json::object>();
    r.target_ = r.owned_.get();
    return r;
  }
  json::object& operator*() const { return *target_; }
  json::object* operator->() const { return target_; }
  bool is_detached() const { return owned_ != nullptr; }

 private:
  Record() = default;
  json::object* target_ = nullptr;
  std::unique_ptr<json::object> owned_;
};

// The Period named by the document's current_period, or nullptr when that name
// does not count as true or is not a key of periods. An operation on the
// current period refuses with NO_PERIOD without one, and one that honours the
// lock refuses with LOCKED when the period is_locked.
json::object* current_period(json::object& doc);
// The name current_period looks up, when periods is an object holding it (its
// body may be anything); nothing otherwise. Never fails on the document's shape.
std::optional<std::string_view> current_period_name(const json::object& doc);
inline constexpr std::string_view NO_PERIOD = "No period";
inline constexpr std::string_view LOCKED = "Locked";

// Whether the period's locked flag counts as true.
bool is_locked(const json::object& period);

// The whole-number conversion of active_profile (0 when absent); throws when it fails.
std::int64_t active_position(const json::object& doc);

// The Profile at active_profile, or a detached record when out of range.
Record get_active_profile(json::object& doc);

// The period's slot under the decimal text of position, or a detached record.
Record get_slot(json::object& period, std::int64_t position);
