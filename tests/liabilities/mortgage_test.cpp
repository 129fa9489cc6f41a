/*
 * Checks the mortgage save, update and remortgage endpoints against a household whose mortgage
 * record is written directly. The fixture pins the clock, so the creation stamp and the history
 * date "15/03/2025" are fixed values the expectations can name. Save replaces the record but keeps
 * its stored history and creation stamp, update sets only the figures it handles, and remortgage
 * pushes the stored rate, payment and term into rate_history before writing the new ones. Every
 * failure must answer 500 and leave the stored text exactly as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixed_day.h"
#include "support/household_fixture.h"

using namespace fixture;

namespace {

// Creation stamp expected on a first save; it matches the day and microseconds the FixedDay member
// pins.
const char* const NOW = "2025-03-15T12:00:00.123456";

// A fully filled record with an empty rate_history; changes overrides or adds keys, such as an
// "extra" key used to see whether an endpoint keeps unknown fields.
json::object mortgage(const json::object& changes = {}) {
  return with(J(R"({"property_value": 350000.0, "original_loan": 300000.0,
                    "current_balance": 250000.0, "interest_rate": 4.5, "monthly_payment": 900.0,
                    "remaining_term": 240, "linked_core_expense": "Mortgage", "rate_history": [],
                    "created": "2024-01-02T03:04:05.678901"})")
                  .as_object(),
              changes);
}

// One history entry on the pinned day; the parameters are json::value so a case can expect stored
// values copied raw, such as the text "4.5" or null.
json::object rate_change(json::value rate, json::value payment, json::value term,
                         json::value note = "") {
  return {{"date", "15/03/2025"},
          {"interest_rate", rate},
          {"monthly_payment", payment},
          {"remaining_term", term},
          {"note", note}};
}

// A household with a period, whose mortgage is m.
json::object with_mortgage(json::value m) {
  return household(
      {{"periods", {{"P", period("P")}}}, {"current_period", "P"}, {"mortgage", std::move(m)}});
}

class Mortgage : public ::testing::Test {
 protected:
  // Constructed before ts and destroyed after it, so the pinned clock spans the service's whole
  // lifetime.
  FixedDay day{2025, 3, 15, 123456};
  TestService ts;
};

TEST_F(Mortgage, SaveReplacesTheRecordKeepingOnlyItsHistoryAndCreated) {
  json::object doc = with_mortgage(mortgage(
      {{"extra", "page"}, {"rate_history", {rate_change(5.0, 1000.0, 250)}}, {"created", "then"}}));
  ts.write_doc(doc);
  expect_ok(
      ts.post("/api/mortgage/save",
              R"({"property_value": "400000", "current_balance": 240000, "remaining_term": 230.7,
                        "linked_core_expense": ["Home"], "created": "x", "rate_history": []})"));
  // Trace: "400000" becomes 400000.0, 230.7 is cut to 230, omitted figures become 0.0,
  // linked_core_expense keeps the array given, "extra" is dropped, and the body's created and
  // empty rate_history are ignored in favour of the stored ones.
  doc["mortgage"] = J(R"({"property_value": 400000.0, "original_loan": 0.0,
                          "current_balance": 240000.0, "interest_rate": 0.0,
                          "monthly_payment": 0.0, "remaining_term": 230,
                          "linked_core_expense": ["Home"],
                          "rate_history": [{"date": "15/03/2025", "interest_rate": 5.0,
                                            "monthly_payment": 1000.0, "remaining_term": 250,
                                            "note": ""}],
                          "created": "then"})");
  expect_file(ts, doc);
}

TEST_F(Mortgage, FirstSaveSetsCreatedToNowAndAnEmptyHistory) {
  // Lenient bodies count as an empty object.
  for (const char* body : {"{}", "null", "false", "0", R"("")", "[]"}) {
    SCOPED_TRACE(body);
    // An empty record and one holding only an unknown key both count as never saved: "a" is
    // dropped and created is set.
    for (json::value before : {json::value(json::object()), json::value(J(R"({"a": 1})"))}) {
      json::object doc = with_mortgage(before);
      ts.write_doc(doc);
      expect_ok(ts.post("/api/mortgage/save", body));
      doc["mortgage"] = J(R"({"property_value": 0.0, "original_loan": 0.0, "current_balance": 0.0,
                              "interest_rate": 0.0, "monthly_payment": 0.0, "remaining_term": 0,
                              "linked_core_expense": "", "rate_history": []})");
      doc["mortgage"].as_object()["created"] = NOW;
      expect_file(ts, doc);
    }
  }
}

TEST_F(Mortgage, UpdateSetsOnlyTheGivenFiguresAndNeverTheRate) {
  struct Case {
    const char* body;
    json::object changes;
  };
  // Trace: interest_rate, original_loan and created are ignored; null or "x" give 0.0 for money
  // fields, "228" gives 228, 240.7 is cut to 240, and a null linked_core_expense is stored as
  // null.
  const Case cases[] = {
      {R"({"current_balance": "245000.5"})", {{"current_balance", 245000.5}}},
      {R"({"interest_rate": 1.0, "original_loan": 1.0, "created": "x"})", {}},
      {R"({"property_value": null, "monthly_payment": "x", "remaining_term": "228",
           "linked_core_expense": null})",
       {{"property_value", 0.0},
        {"monthly_payment", 0.0},
        {"remaining_term", 228},
        {"linked_core_expense", nullptr}}},
      {R"({"remaining_term": 240.7})", {{"remaining_term", 240}}},
      {"{}", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    json::object doc = with_mortgage(mortgage({{"extra", 1}}));
    ts.write_doc(doc);
    expect_ok(ts.post("/api/mortgage/update", c.body));
    doc["mortgage"] = with(doc["mortgage"].as_object(), c.changes);
    expect_file(ts, doc);
  }
}

TEST_F(Mortgage, UpdateBeforeAnySaveAddsTheGivenKeysInItsOwnOrder) {
  json::object doc = with_mortgage(json::object());
  ts.write_doc(doc);
  expect_ok(ts.post("/api/mortgage/update",
                    R"({"linked_core_expense": "Home", "interest_rate": 3.0, "current_balance": 5,
                        "property_value": 9})"));
  // Only the keys update handles are added, in the order property_value, current_balance,
  // linked_core_expense rather than the body's order; interest_rate is dropped.
  doc["mortgage"] =
      J(R"({"property_value": 9.0, "current_balance": 5.0, "linked_core_expense": "Home"})");
  expect_file(ts, doc);
}

// A body that is not an object is tested for each key: it fails only when it
// names one (or cannot be tested); otherwise the record is written back as it was.
TEST_F(Mortgage, UpdateWithABodyThatIsNotAnObject) {
  // None of these holds a field name as an element or substring: "remaining term" has a space
  // where the key has an underscore.
  for (const char* body : {R"(["x", 1])", R"("remaining term")", "null", "[]"}) {
    SCOPED_TRACE(body);
    json::object doc = with_mortgage(mortgage());
    write_compact(ts, doc);
    expect_ok(ts.post("/api/mortgage/update", body));
    expect_file(ts, doc);
  }
  // These fail because the body cannot be searched (a boolean or number) or because it holds a
  // field name as an element or part of a string: "remaining_terms" contains "remaining_term".
  for (const char* body :
       {"true", "1", "-1", "2.5", R"(["x", "remaining_term"])", R"(["linked_core_expense"])",
        R"("the property_value here")", R"("remaining_terms")", R"("monthly_payment")"}) {
    SCOPED_TRACE(body);
    std::string before = write_compact(ts, with_mortgage(mortgage()));
    EXPECT_EQ(ts.post("/api/mortgage/update", body).status, 500);
    EXPECT_EQ(*ts.raw(), before);
  }
}

TEST_F(Mortgage, RemortgageMovesTheReplacedTermsIntoTheHistory) {
  json::object doc = with_mortgage(mortgage({{"extra", "keep"}}));
  ts.write_doc(doc);
  expect_ok(ts.post("/api/mortgage/remortgage",
                    R"({"interest_rate": 3.9, "monthly_payment": 850, "remaining_term": 228,
                        "note": "Fixed 5y", "current_balance": 1, "created": "x"})"));
  json::object& m = doc["mortgage"].as_object();
  // The old terms 4.5, 900.0 and 240 go into history with the body's note; current_balance and
  // created from the body are ignored.
  m["rate_history"].as_array().push_back(rate_change(4.5, 900.0, 240, "Fixed 5y"));
  m["interest_rate"] = 3.9;
  m["remaining_term"] = 228;
  m["monthly_payment"] = 850.0;
  expect_file(ts, doc);

  // An empty body keeps the terms, passed through their conversions.
  expect_ok(ts.post("/api/mortgage/remortgage", "null"));
  // With no new terms given, the stored 3.9, 850.0 and 228 are both recorded and rewritten.
  m["rate_history"].as_array().push_back(rate_change(3.9, 850.0, 228));
  expect_file(ts, doc);
}

TEST_F(Mortgage, RemortgageCopiesTheStoredTermsUnconverted) {
  // Stored terms as text and null: the history keeps them raw while the record gets converted
  // values, and a missing rate_history is started afresh.
  json::object doc = with_mortgage(mortgage(
      {{"interest_rate", "4.5"}, {"monthly_payment", nullptr}, {"remaining_term", "240"}}));
  doc["mortgage"].as_object().erase("rate_history");
  ts.write_doc(doc);
  expect_ok(ts.post("/api/mortgage/remortgage", R"({"note": null})"));
  json::object& m = doc["mortgage"].as_object();
  m["interest_rate"] = 4.5;
  m["monthly_payment"] = 0.0;
  m["remaining_term"] = 240;
  // A null note is recorded as null, not as an empty string.
  m["rate_history"] = {rate_change("4.5", nullptr, "240", nullptr)};
  expect_file(ts, doc);
}

TEST_F(Mortgage, RemortgageBeforeAnySaveRecordsWholeZeros) {
  // With nothing stored the history entry holds integer zeros rather than 0.0, and the new terms
  // are converted: "3.5" becomes 3.5 and 1000 becomes 1000.0.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"interest_rate": "3.5", "remaining_term": 300, "monthly_payment": 1000,
           "note": "first"})",
       R"({"rate_history": [{"date": "15/03/2025", "interest_rate": 0, "monthly_payment": 0,
                             "remaining_term": 0, "note": "first"}],
           "interest_rate": 3.5, "remaining_term": 300, "monthly_payment": 1000.0})"},
      {"{}",
       R"({"rate_history": [{"date": "15/03/2025", "interest_rate": 0, "monthly_payment": 0,
                             "remaining_term": 0, "note": ""}],
           "interest_rate": 0.0, "remaining_term": 0, "monthly_payment": 0.0})"},
  };
  for (const auto& [body, after] : cases) {
    SCOPED_TRACE(body);
    json::object doc = with_mortgage(json::object());
    ts.write_doc(doc);
    expect_ok(ts.post("/api/mortgage/remortgage", body));
    doc["mortgage"] = J(after);
    expect_file(ts, doc);
  }
}

// The mortgage belongs to the household: no profile or period is looked up.
TEST_F(Mortgage, IgnoresTheProfileAndThePeriod) {
  ts.write_doc(with(default_data(), {{"active_profile", "x"}, {"current_period", "Gone"}}));
  expect_ok(ts.post("/api/mortgage/update", R"({"current_balance": 3})"));
  expect_ok(ts.post("/api/mortgage/remortgage", R"({"note": "n"})"));
  expect_ok(ts.post("/api/mortgage/save", "{}"));
  // The single zero entry with note "n" shows that the later save kept the history remortgage
  // wrote.
  EXPECT_EQ(ts.doc().at("mortgage").at("rate_history"), json::value({rate_change(0, 0, 0, "n")}));
}

TEST_F(Mortgage, FailuresWriteNothing) {
  struct Case {
    std::vector<const char*> paths;
    std::string body;
    json::value stored;
  };
  const std::vector<const char*> all = {"/api/mortgage/save", "/api/mortgage/update",
                                        "/api/mortgage/remortgage"};
  const std::vector<const char*> whole = {"/api/mortgage/save", "/api/mortgage/remortgage"};
  std::vector<Case> cases;
  // Each of these remaining_term values is refused on all three paths.
  for (const char* term : {"null", R"("1.5")", R"("abc")", "[]", R"("")", R"("2e2")"})
    cases.push_back({all, std::string(R"({"remaining_term": )") + term + "}", mortgage()});
  // Non-object bodies that are neither empty nor false-like fail save and remortgage.
  for (const char* body : {"true", "1", "2.5", R"("x")", "[1]", R"(["note"])"})
    cases.push_back({whole, body, mortgage()});
  // A stored mortgage that is not an object fails save and remortgage even with an empty body, and
  // update once it is given a field it sets.
  for (const char* stored : {"[]", R"("x")", "5"}) {
    cases.push_back({whole, "{}", J(stored)});
    cases.push_back({{"/api/mortgage/update"}, R"({"current_balance": 1})", J(stored)});
  }
  // A stored term is converted only when the body gives none.
  for (const char* term : {"null", R"("abc")", R"("1.5")", "[240]"})
    cases.push_back({{"/api/mortgage/remortgage"},
                     R"({"interest_rate": 1})",
                     mortgage({{"remaining_term", J(term)}})});
  // A stored rate_history that is not a list cannot take the new entry.
  cases.push_back({{"/api/mortgage/remortgage"}, "{}", mortgage({{"rate_history", "x"}})});
  for (const Case& c : cases) {
    for (const char* path : c.paths) {
      SCOPED_TRACE(std::string(path) + " " + c.body + " on " + json::serialize(c.stored));
      std::string before = write_compact(ts, with_mortgage(c.stored));
      EXPECT_EQ(ts.post(path, c.body).status, 500);
      EXPECT_EQ(*ts.raw(), before);
    }
  }
}

// An update that names no field keeps a mortgage that is not an object.
TEST_F(Mortgage, UpdateWithoutFieldsKeepsAnUnusableMortgage) {
  // The same stored text makes update with current_balance fail in FailuresWriteNothing;
  // interest_rate is not a field update sets.
  json::object doc = with_mortgage("x");
  write_compact(ts, doc);
  expect_ok(ts.post("/api/mortgage/update", R"({"interest_rate": 2})"));
  expect_file(ts, doc);
}

}  // namespace
