/*
 * Checks the bill reminder routes of TestService against a stored household document. Add appends
 * a record built from the body, delete removes an entry by position, and edit changes the named
 * fields. next_dates lists each bill with its coming due date, seen from a FixedDay. Each test
 * writes a document, sends a request, then compares the stored file or the answer with an expected
 * copy it patches the same way. Failures must answer 500 and leave the stored text exactly as it
 * was.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/fixed_day.h"
#include "support/household_fixture.h"

using namespace fixture;

namespace {

// Every bill shares one amount and category, so only name and due_day vary; due_day is a json
// value so a case can store a number, text or null.
json::object bill(const std::string& name, json::value due_day) {
  return {{"name", name}, {"due_day", due_day}, {"amount", 10.0}, {"category", "Home"}};
}

// Expected listing entry: the bill plus next_date as YYYY-MM-DD text and days_until counted in
// whole days from the fixed day.
json::object listed(json::object b, const char* next_date, std::int64_t days_until) {
  return with(std::move(b), {{"next_date", next_date}, {"days_until", days_until}});
}

json::object with_bills(json::array bills) {
  return household({{"bill_reminders", std::move(bills)}});
}

json::value& list_of(json::object& doc, std::size_t i) {
  return doc["bill_reminders"].as_array()[i];
}

class Bills : public ::testing::Test {
 protected:
  // Most cases are seen on the 15th of a 31-day month.
  std::optional<FixedDay> day{std::in_place, 2025, 1, 15};
  TestService ts;
};

// Each body is added to the same document, so the expected list grows by one record per case.
// Missing keys default: name and category empty, due day 1, amount 0.0. A numeric due day is cut
// toward zero (15.9 to 15, -2.9 to -2) and no range is enforced, so 0 and 40 are stored. Text '
// 015 ' gives 15, while the amount '1,000' gives 0.0. Non-text names and categories are kept, and
// unknown keys are dropped.
TEST_F(Bills, AddStoresAWholeDueDayWithoutARangeTest) {
  const std::pair<const char*, const char*> cases[] = {
      {"{}", R"({"name": "", "due_day": 1, "amount": 0.0, "category": ""})"},
      {R"({"name": "Council tax", "due_day": 15.9, "amount": "120.50", "category": "Home"})",
       R"({"name": "Council tax", "due_day": 15, "amount": 120.5, "category": "Home"})"},
      {R"({"due_day": " 015 ", "amount": "1,000"})",
       R"({"name": "", "due_day": 15, "amount": 0.0, "category": ""})"},
      {R"({"due_day": 0})", R"({"name": "", "due_day": 0, "amount": 0.0, "category": ""})"},
      {R"({"due_day": 40})", R"({"name": "", "due_day": 40, "amount": 0.0, "category": ""})"},
      {R"({"due_day": -2.9})", R"({"name": "", "due_day": -2, "amount": 0.0, "category": ""})"},
      {R"({"name": null, "amount": -5, "category": ["x"], "extra": 1})",
       R"({"name": null, "due_day": 1, "amount": -5.0, "category": ["x"]})"},
  };
  // Bills do not look at the profile or the period.
  json::object doc = with_bills({bill("Old", 3)});
  doc["active_profile"] = "x";
  ts.write_doc(doc);
  for (const auto& [body, record] : cases) {
    SCOPED_TRACE(body);
    expect_ok(ts.post("/api/bill/add", body));
    doc["bill_reminders"].as_array().push_back(J(record));
    expect_file(ts, doc);
  }
}

// Position 1 holds a non-record to show that delete never inspects the entry. A missing index
// means 0, and numbers are cut toward zero, so 1.9 gives 1 and -0.5 gives 0.
TEST_F(Bills, DeleteRemovesByPositionWhateverTheBillHolds) {
  const json::array bills{bill("A", 1), "oops", bill("C", 0)};
  const std::pair<const char*, std::size_t> cases[] = {{"{}", 0},
                                                       {R"({"index": 1})", 1},
                                                       {R"({"index": 2})", 2},
                                                       {R"({"index": "1"})", 1},
                                                       {R"({"index": 1.9})", 1},
                                                       {R"({"index": -0.5})", 0}};
  for (const auto& [body, pos] : cases) {
    SCOPED_TRACE(body);
    json::object doc = with_bills(bills);
    ts.write_doc(doc);
    expect_ok(ts.post("/api/bill/delete", body));
    json::array& left = doc["bill_reminders"].as_array();
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(pos));
    expect_file(ts, doc);
  }
  // Positions past the end or below zero answer OK but leave the stored text unchanged.
  for (const char* body : {R"({"index": 3})", R"({"index": -1})", R"({"index": "-1"})"}) {
    SCOPED_TRACE(body);
    std::string before = write_compact(ts, with_bills(bills));
    expect_ok(ts.post("/api/bill/delete", body));
    EXPECT_EQ(*ts.raw(), before);
  }
}

// Each case answers 500 with the file untouched; the text '1.5' fails here, where add accepts the
// number 15.9.
TEST_F(Bills, AddAndDeleteFailuresWriteNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"/api/bill/add", "null"},
      {"/api/bill/add", "[]"},
      {"/api/bill/add", R"({"due_day": null})"},
      {"/api/bill/add", R"({"due_day": "1.5"})"},
      {"/api/bill/delete", "null"},
      {"/api/bill/delete", R"("x")"},
      {"/api/bill/delete", R"({"index": null})"},
      {"/api/bill/delete", R"({"index": "1.5"})"},
  };
  for (const auto& [path, body] : cases) {
    SCOPED_TRACE(std::string(path) + " " + body);
    std::string before = write_compact(ts, with_bills({bill("A", 1)}));
    EXPECT_EQ(ts.post(path, body).status, 500);
    EXPECT_EQ(*ts.raw(), before);
  }
}

TEST_F(Bills, DeleteOutOfRangeWithoutADataFileCreatesNone) {
  // An empty body means index 0, which nothing holds without a file; the answer is still OK.
  expect_ok(ts.post("/api/bill/delete", "{}"));
  EXPECT_FALSE(ts.raw());
}

// The next due date for one bill, seen on fixed days.
TEST_F(Bills, NextDateIsAlwaysAfterTodayAndFallsOnTheMonthsLastDayWhenShorter) {
  struct Case {
    int year, month, day;
    json::value due_day;
    const char* next_date;
    std::int64_t days_until;
  };
  // A due day on or before today rolls to the next month, and a due day past the month's length
  // falls on its last day. For example, due 31 seen on 31 January 2025 gives 28 February, 28 days
  // on. A huge due day such as 9e18 is clamped the same way and gives 31 January, 16 days on. Text
  // '20' and the number 20.9 both give the 20th.
  const Case cases[] = {
      {2025, 1, 15, 20, "2025-01-20", 5},
      {2025, 1, 15, 15, "2025-02-15", 31},  // due today: next month
      {2025, 1, 15, 10, "2025-02-10", 26},
      {2025, 1, 31, 31, "2025-02-28", 28},
      {2024, 1, 31, 31, "2024-02-29", 29},  // leap year
      {2100, 2, 10, 30, "2100-02-28", 18},  // a century is no leap year
      {2000, 2, 10, 30, "2000-02-29", 19},  // unless it is a fourth
      {2024, 2, 29, 29, "2024-03-29", 29},
      {2025, 2, 28, 29, "2025-03-29", 29},
      {2025, 4, 30, 31, "2025-05-31", 31},  // candidate 30 April is today
      {2025, 3, 31, 31, "2025-04-30", 30},
      {2025, 12, 20, 5, "2026-01-05", 16},  // December to January
      {2025, 12, 20, 31, "2025-12-31", 11},
      {2025, 12, 31, 31, "2026-01-31", 31},
      {2025, 12, 31, 40, "2026-01-31", 31},
      {2025, 1, 1, 1, "2025-02-01", 31},
      {2025, 1, 15, "20", "2025-01-20", 5},
      {2025, 1, 15, 20.9, "2025-01-20", 5},
      {2025, 1, 15, 9000000000000000000, "2025-01-31", 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day) + " due " + json::serialize(c.due_day));
    day.emplace(c.year, c.month, c.day);
    json::object b = bill("B", c.due_day);
    ts.write_doc(with_bills({b}));
    expect_answer(ts.get("/api/bill/next_dates"), 200,
                  json::array{listed(b, c.next_date, c.days_until)});
  }
}

// The listing is sorted by days_until, with ties kept in stored order: Same A, Stale and Same B
// all fall due on the 16th, one day on. A stored next_date and days_until are overwritten, extra
// keys pass through, and nothing is written back.
TEST_F(Bills, ListingSortsStablyKeepsExtraKeysAndReplacesStoredDates) {
  json::object stale = with(bill("Stale", 16), {{"next_date", "1999-01-01"}, {"days_until", -4}});
  json::object extra = with(bill("Extra", 20), {{"paid", true}, {"note", "\xC2\xA3 direct"}});
  json::object no_day{{"name", "No day"}};  // due on the 1st
  const json::array bills{bill("Late", 10),  extra, bill("Same A", 16), stale, no_day,
                          bill("Same B", 16)};
  std::string before = write_compact(ts, with_bills(bills));
  expect_answer(
      ts.get("/api/bill/next_dates"), 200,
      json::array{listed(bill("Same A", 16), "2025-01-16", 1),
                  listed(bill("Stale", 16), "2025-01-16", 1),
                  listed(bill("Same B", 16), "2025-01-16", 1), listed(extra, "2025-01-20", 5),
                  listed(no_day, "2025-02-01", 17), listed(bill("Late", 10), "2025-02-10", 26)});
  EXPECT_EQ(*ts.raw(), before);
}

// Without a data file the listing is empty and creates no file; a stored empty list gives the same
// answer.
TEST_F(Bills, ListingWithoutBillsIsAnEmptyArray) {
  expect_answer(ts.get("/api/bill/next_dates"), 200, json::array());
  EXPECT_FALSE(ts.raw());
  ts.write_doc(with_bills({}));
  expect_answer(ts.get("/api/bill/next_dates"), 200, json::array());
}

// Any entry that is not a record, or whose due day is zero, negative, null, a text fraction or a
// word, makes the whole listing answer 500. Asking twice shows the failure persists, and the file
// stays unchanged. Once delete at index 1 removes the bad entry, the listing works again, with
// Last (5 days) before First (26 days).
TEST_F(Bills, ABadStoredBillFailsTheWholeListingUntilItIsDeleted) {
  const json::value bad[] = {"oops",
                             5,
                             nullptr,
                             json::array{1},
                             bill("Zero", 0),
                             bill("Negative", -3),
                             bill("Null", nullptr),
                             bill("Fraction", "1.5"),
                             bill("Word", "x")};
  for (const json::value& b : bad) {
    SCOPED_TRACE(json::serialize(b));
    json::array good{bill("First", 10), bill("Last", 20)};
    std::string before = write_compact(ts, with_bills({good[0], b, good[1]}));
    EXPECT_EQ(ts.get("/api/bill/next_dates").status, 500);
    EXPECT_EQ(ts.get("/api/bill/next_dates").status, 500);
    EXPECT_EQ(*ts.raw(), before);
    expect_ok(ts.post("/api/bill/delete", R"({"index": 1})"));
    expect_answer(ts.get("/api/bill/next_dates"), 200,
                  json::array{listed(good[1].as_object(), "2025-01-20", 5),
                              listed(good[0].as_object(), "2025-02-10", 26)});
  }
}

// An edit converts the due day as the add does, but only from a whole number.
TEST_F(Bills, EditChangesTheNamedFieldsOfTheBillAtThePosition) {
  json::object doc = with_bills({bill("Gas", 5), bill("Rent", 1)});
  ts.write_doc(doc);
  // Text '15' becomes 15 and amount 60 becomes 60.0; name and category stay because the body omits
  // them.
  expect_ok(ts.post("/api/bill/edit", R"({"index": 1, "due_day": "15", "amount": 60})"));
  list_of(doc, 1) = with(bill("Rent", 15), {{"amount", 60.0}});
  expect_file(ts, doc);
  expect_ok(ts.post("/api/bill/edit", R"({"index": 1, "due_day": 28.0, "name": "Flat"})"));
  list_of(doc, 1) = with(bill("Flat", 28), {{"amount", 60.0}});
  expect_file(ts, doc);
}

}  // namespace
