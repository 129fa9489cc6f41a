/*
 * Builds the default document and fills in a loaded document's missing top-level keys from it, so
 * both draw on DEFAULT_DATA alone.
 */
#include "store/default_document.h"

json::object default_currency() {
  return {{"code", "GBP"}, {"symbol", "\xC2\xA3"}, {"name", "British Pound"}};
}

const json::object DEFAULT_DATA = {
    {"periods", json::object()},
    {"current_period", nullptr},
    {"setup_done", false},
    {"user_name", ""},
    {"currency", default_currency()},
    {"bill_reminders", json::array()},
    {"goals", json::array()},
    {"profiles", json::array()},
    {"active_profile", 0},
    {"mortgage", json::object()},
    {"config",
     {{"joint_categories", json::array()},
      {"personal_categories", json::array()},
      {"savings_types", json::array()}}},
};

json::object default_data() {
  return DEFAULT_DATA;
}

void add_missing_defaults(json::object& doc) {
  // Only absent top-level keys are filled: a key that is present but null or of the wrong type
  // stays as it is, and nested keys such as those under config are not added.
  for (const auto& kv : DEFAULT_DATA)
    if (!doc.contains(kv.key())) doc.emplace(kv.key(), kv.value());
}
