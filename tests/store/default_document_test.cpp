// The first write of a household that has no data file yet: the default
// document's keys, order and values, byte for byte.
#include <gtest/gtest.h>

#include "support/test_service.h"

namespace {

TEST(DefaultDocument, TheFirstWriteHoldsTheDefaultsInTheirOrder) {
  TestService ts;
  // The settings update with nothing to change writes the loaded document back.
  Reply r = ts.post("/api/config/update", "{}");
  ASSERT_EQ(r.status, 200) << r.body;
  const char* expected =
      "{\n"
      "  \"periods\": {},\n"
      "  \"current_period\": null,\n"
      "  \"setup_done\": false,\n"
      "  \"user_name\": \"\",\n"
      "  \"currency\": {\n"
      "    \"code\": \"GBP\",\n"
      "    \"symbol\": \"\\u00a3\",\n"
      "    \"name\": \"British Pound\"\n"
      "  },\n"
      "  \"bill_reminders\": [],\n"
      "  \"goals\": [],\n"
      "  \"profiles\": [],\n"
      "  \"active_profile\": 0,\n"
      "  \"mortgage\": {},\n"
      "  \"config\": {\n"
      "    \"joint_categories\": [],\n"
      "    \"personal_categories\": [],\n"
      "    \"savings_types\": []\n"
      "  }\n"
      "}";
  EXPECT_EQ(ts.raw().value_or("(no file)"), expected);
}

}  // namespace
