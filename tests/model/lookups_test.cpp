/*
 * Tests the lookups that find the current period, the active profile, a period's slot for a
 * profile position, and a period's lock flag in a parsed JSON document. A lookup returns either a
 * pointer or optional that is empty when nothing is found, or a Record that may be detached: a
 * standalone empty object whose writes never reach the document. current_period_name and
 * current_period differ in strictness: the name is read whenever periods is an object holding that
 * key, while current_period throws when the entry there is not an object.
 */
#include "model/lookups.h"

#include <gtest/gtest.h>

#include "support/test_service.h"

namespace {

// Each listed value yields nothing: the falsy ones, non-strings, and texts that are not exactly a
// key of periods, including "p" and " P".
TEST(Lookups, CurrentPeriodNeedsANameThatCountsAsTrueAndIsAKey) {
  for (const char* cur :
       {"null", "\"\"", "false", "0", "[]", "{}", "\"Gone\"", "\"p\"", "\" P\""}) {
    json::object d =
        J(std::string(R"({"periods": {"P": {"name": "P"}}, "current_period": )") + cur + "}")
            .as_object();
    EXPECT_EQ(current_period(d), nullptr) << cur;
    EXPECT_EQ(current_period_name(d), std::nullopt) << cur;
  }
  json::object d = J(R"({"periods": {"P": {"name": "P"}}, "current_period": "P"})").as_object();
  ASSERT_NE(current_period(d), nullptr);
  EXPECT_EQ(current_period(d)->at("name"), "P");
  EXPECT_EQ(current_period_name(d), "P");
}

// {"P": 5} still yields the name P, yet current_period throws on it; a periods value that is not
// an object, or none at all, yields no name.
TEST(Lookups, TheCurrentPeriodsNameIsReadFromAnyShapeThatTheOperationsFailOn) {
  json::object body_not_object = J(R"({"periods": {"P": 5}, "current_period": "P"})").as_object();
  EXPECT_EQ(current_period_name(body_not_object), "P");
  EXPECT_ANY_THROW(current_period(body_not_object));
  for (const char* periods : {"[\"P\"]", "\"P\"", "null"}) {
    json::object d =
        J(std::string(R"({"current_period": "P", "periods": )") + periods + "}").as_object();
    EXPECT_EQ(current_period_name(d), std::nullopt) << periods;
  }
  json::object no_periods = J(R"({"current_period": "P"})").as_object();
  EXPECT_EQ(current_period_name(no_periods), std::nullopt);
}

// active_profile converts like an entry position: "1", 1.9 and true give 1, and -0.5 gives 0.
// Positions out of range give a detached empty record rather than a throw, while the text "1.0"
// cannot convert and throws.
TEST(Lookups, ActiveProfileOutOfRangeIsADetachedRecord) {
  const std::pair<const char*, int> cases[] = {{"1", 1},    {"\"1\"", 1}, {"1.9", 1},
                                               {"true", 1}, {"0", 0},     {"-0.5", 0},
                                               {"2", -1},   {"-1", -1},   {"\"-1\"", -1}};
  for (const auto& [active, pos] : cases) {
    json::object d =
        J(std::string(R"({"profiles": [{"name": "X"}, {"name": "Y"}], "active_profile": )") +
          active + "}")
            .as_object();
    Record p = get_active_profile(d);
    EXPECT_EQ(p.is_detached(), pos < 0) << active;
    if (pos >= 0) {
      // Comparing addresses shows the record refers to the stored profile, not a copy of it.
      EXPECT_EQ(&*p, &d["profiles"].as_array()[pos].as_object()) << active;
    } else {
      EXPECT_TRUE(p->empty());
    }
  }
  json::object bad = J(R"({"profiles": [{}], "active_profile": "1.0"})").as_object();
  EXPECT_ANY_THROW(get_active_profile(bad));
}

// The position's decimal text is the key: -1 finds "-1", and 1 does not find "01". A detached
// record from a period with no profiles takes writes without creating a slot in the period.
TEST(Lookups, SlotIsFoundUnderTheDecimalTextOfThePosition) {
  json::object period =
      J(R"({"profiles": {"0": {"wage": 1}, "-1": {"wage": 2}, "01": {"wage": 3}}})").as_object();
  EXPECT_EQ(get_slot(period, 0)->at("wage"), 1);
  EXPECT_EQ(get_slot(period, -1)->at("wage"), 2);
  EXPECT_TRUE(get_slot(period, 1).is_detached());
  json::object no_slots = J("{}").as_object();
  Record detached = get_slot(no_slots, 0);
  (*detached)["wage"] = 5;
  EXPECT_TRUE(no_slots.empty());
}

// The lock is the flag's truthiness: absent, false, 0, an empty text and null are unlocked; true,
// a non-empty text, 1 and even [0] lock.
TEST(Lookups, APeriodIsLockedWhenItsFlagCountsAsTrue) {
  const std::pair<const char*, bool> cases[] = {
      {R"({})", false},
      {R"({"locked": false})", false},
      {R"({"locked": 0})", false},
      {R"({"locked": ""})", false},
      {R"({"locked": null})", false},
      {R"({"locked": true})", true},
      {R"({"locked": "yes"})", true},
      {R"({"locked": 1})", true},
      {R"({"locked": [0]})", true},
  };
  for (const auto& [period, locked] : cases)
    EXPECT_EQ(is_locked(J(period).as_object()), locked) << period;
}

}  // namespace
