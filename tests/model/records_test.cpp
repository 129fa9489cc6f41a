// The shared record helpers that every handler reads its records through.
#include "model/records.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/calendar.h"
#include "model/convert.h"
#include "support/test_service.h"

namespace {

// A present null or empty text is returned as it is; only an absent key gives the default.
TEST(Records, FieldDefaultsOnlyWhenTheKeyIsAbsent) {
  json::object rec = J(R"({"a": null, "b": ""})").as_object();
  EXPECT_EQ(field(rec, "a", 5), nullptr);
  EXPECT_EQ(field(rec, "b", 5), "");
  EXPECT_EQ(field(rec, "c", 5), 5);
}

// required_list throws on a missing or non-array key. list_or_empty returns an empty list for a
// missing key without adding it. list_created appends the new list as the object's last key and
// throws when the key holds something other than an array.
TEST(Records, ListsInTheirThreeForms) {
  json::object rec = J(R"({"x": [1], "bad": 3})").as_object();
  EXPECT_EQ(required_list(rec, "x").size(), 1u);
  EXPECT_ANY_THROW(required_list(rec, "missing"));
  EXPECT_ANY_THROW(required_list(rec, "bad"));
  EXPECT_TRUE(list_or_empty(rec, "missing").empty());
  EXPECT_FALSE(rec.contains("missing")) << "reading must not create the list";
  list_created(rec, "made").push_back(1);
  EXPECT_EQ(rec.rbegin()->key(), "made") << "a created list goes to the end";
  EXPECT_ANY_THROW(list_created(rec, "bad"));
}

// Conversion comes first (0.7 gives 0, "2" gives 2, true gives 1), then the range 0 ≤ position <
// size. A position out of range, even 0 in an empty list, gives nothing, while a value that cannot
// convert, such as the text "1.0" or null, throws ConversionError.
TEST(Records, EntryPositionConvertsThenChecksTheRange) {
  struct Case {
    const char* index;
    std::size_t size;
    std::optional<std::size_t> want;
  };
  const Case cases[] = {
      {"0", 1, 0},
      {"0.7", 1, 0},
      {"\"2\"", 3, 2},
      {"true", 2, 1},
      {"-1", 3, std::nullopt},
      {"3", 3, std::nullopt},
      {"0", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(entry_position(J(c.index), c.size), c.want);
  }
  EXPECT_THROW(entry_position(J("\"1.0\""), 3), ConversionError);
  EXPECT_THROW(entry_position(J("null"), 3), ConversionError);
}

TEST(Records, ErasingByPositionOrByTestKeepsTheRestInOrder) {
  struct Case {
    std::vector<std::size_t> positions;
    const char* left;
  };
  // The positions are given in ascending order; what is left keeps its order.
  const Case cases[] = {
      {{}, "[0,1,2,3,4]"},       {{0}, "[1,2,3,4]"},   {{4}, "[0,1,2,3]"},
      {{0, 2, 3}, "[1,4]"},      {{1, 2, 3}, "[0,4]"}, {{0, 1, 2, 3, 4}, "[]"},
  };
  for (const Case& c : cases) {
    json::array list = J("[0,1,2,3,4]").as_array();
    erase_positions(list, c.positions);
    EXPECT_EQ(list, J(c.left)) << c.left;
  }
  json::array list = J(R"([{"n": 1}, "a", {"n": 2}, "b", {"n": 3}, {"n": 4}])").as_array();
  erase_where(list, [](const json::value& v) { return v.is_string(); });
  EXPECT_EQ(list, J(R"([{"n": 1}, {"n": 2}, {"n": 3}, {"n": 4}])"));
  // This predicate calls at("n"), which strings lack, so it only works after the first erase has
  // removed them.
  erase_where(list, [](const json::value& v) { return v.at("n").as_int64() % 2 == 1; });
  EXPECT_EQ(list, J(R"([{"n": 2}, {"n": 4}])"));
}

// Single values give their text form; arrays and objects throw.
TEST(Records, KeyTextOfEachKindOfValue) {
  EXPECT_EQ(key_text(J(R"("Food")")), "Food");
  EXPECT_EQ(key_text(J("5")), "5");
  EXPECT_EQ(key_text(J("1.5")), "1.5");
  EXPECT_EQ(key_text(J("true")), "true");
  EXPECT_EQ(key_text(J("null")), "null");
  EXPECT_ANY_THROW(key_text(J("[]")));
  EXPECT_ANY_THROW(key_text(J("{}")));
}

// Matching is exact and case-sensitive: an object matches on a key, an array on a top-level
// element only, so a nested ["term"] and the text "terms" miss, and a string on a substring. Other
// single values throw.
TEST(Records, ABodyMentionsAKeyAsAKeyAnElementOrASubstring) {
  const std::pair<const char*, bool> cases[] = {
      {R"({"term": 0})", true},       {R"({"Term": 0})", false}, {R"(["rate", "term"])", true},
      {R"(["terms", ["term"]])", false}, {R"("a term here")", true}, {R"("ter")", false},
      {R"({})", false},               {R"([])", false},
  };
  for (const auto& [body, named] : cases) EXPECT_EQ(mentions(J(body), "term"), named) << body;
  for (const char* body : {"true", "0", "1.5", "null"}) EXPECT_ANY_THROW(mentions(J(body), "term")) << body;
}

// Only the first card whose name equals "Visa" exactly is raised, so "visa" and the second Visa
// stay as they were. 1.1 plus 2.2 is rounded to two decimals to give 3.3. A name that no card has
// changes nothing, while a nameless card met before the match makes first_card_named throw.
TEST(Records, CardsAreMatchedExactlyAndTheFirstOfANameIsRaised) {
  json::object profile =
      J(R"({"cards": [{"name": "visa", "balance": 1}, {"name": "Visa", "balance": 1.1},
                      {"name": "Visa", "balance": 5}]})")
          .as_object();
  raise_card_balance(profile, J(R"("Visa")"), 2.2);
  const json::array& cards = profile["cards"].as_array();
  EXPECT_EQ(cards[0].at("balance"), 1);
  EXPECT_EQ(cards[1].at("balance").as_double(), 3.3) << "rounded to two decimals";
  EXPECT_EQ(cards[2].at("balance"), 5);
  raise_card_balance(profile, J(R"("Amex")"), 2.0);  // no such card: nothing changes
  EXPECT_EQ(cards[1].at("balance").as_double(), 3.3);

  json::object nameless = J(R"({"cards": [{"balance": 1}, {"name": "Visa"}]})").as_object();
  EXPECT_ANY_THROW(first_card_named(nameless, J(R"("Visa")")));
}

// 2024 and 2000 are leap years, 2100 is not. days_between is signed, so an earlier second date
// gives a negative count. parse_day_form accepts an unpadded month and day but refuses an
// impossible date and a leading space.
TEST(Calendar, DaysMonthsAndTheFixedClock) {
  EXPECT_EQ(days_in_month(2024, 2), 29);
  EXPECT_EQ(days_in_month(2100, 2), 28);
  EXPECT_EQ(days_in_month(2000, 2), 29);
  EXPECT_EQ(days_between(Date{2024, 12, 31}, Date{2025, 1, 1}), 1);
  EXPECT_EQ(days_between(Date{2024, 3, 1}, Date{2024, 2, 28}), -2);
  EXPECT_EQ(parse_day_form("2025-3-5"), (Date{2025, 3, 5}));
  EXPECT_FALSE(parse_day_form("2025-02-29"));
  EXPECT_FALSE(parse_day_form(" 2025-03-05"));

  // Noon, so that no time zone moves the local date.
  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  // tm_mon counts from zero, so 1 is February; tm_isdst -1 lets mktime decide daylight saving for
  // the local date.
  tm.tm_mon = 1;
  tm.tm_mday = 29;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  auto fixed = std::chrono::system_clock::from_time_t(std::mktime(&tm));
  // Every later call to the date and time functions reads this fixed instant, until set_clock is
  // reset.
  set_clock([fixed] { return fixed; });
  EXPECT_EQ(today(), (Date{2024, 2, 29}));
  EXPECT_EQ(today_day_form(), "2024-02-29");
  EXPECT_EQ(today_slash_form(), "29/02/2024");
  EXPECT_EQ(now_timestamp_form(), "2024-02-29T12:00:00");
  // An empty function restores the system clock; without it, later tests would see the fixed date.
  set_clock({});
  auto drift = clock_now() - std::chrono::system_clock::now();
  EXPECT_LT(std::chrono::abs(drift), std::chrono::minutes(1)) << "the system clock is back";
}

}  // namespace
