/*
 * Tests the savings, investment and goal routes with a clock fixed to local noon on 7 March 2025.
 * sdoc builds most documents: a current period P whose slot "0" holds the savings and one earlier
 * expense, beside a period Q that must stay untouched. Each test posts a body and edits its own
 * copy of the document through the slot accessors, then compares it with the written file.
 * Refusals and failures compare the raw text instead. Savings and investment contributions act on
 * the current period's slot. Investment pots live on the profile, and goals sit at the top of the
 * document with no period.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>

#include "model/calendar.h"
#include "support/household_fixture.h"

using namespace fixture;

namespace {

const std::string DASH = " \xE2\x80\x94 ";  // U+2014 with a space either side
// Today, as the fixed clock gives it, in the Expense's and the contribution's forms.
const char* const DAY = "2025-03-07";
const char* const SLASH = "07/03/2025";

// Local noon of 7 March 2025, so that the date is the same in every time zone.
std::chrono::system_clock::time_point local_noon() {
  std::tm tm{};
  tm.tm_year = 2025 - 1900;
  // tm_mon counts from zero, so 2 is March.
  tm.tm_mon = 2;
  tm.tm_mday = 7;
  tm.tm_hour = 12;
  // A value of -1 leaves it to mktime to decide whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// Every test here runs on 7 March 2025.
class Savings : public ::testing::Test {
 protected:
  void SetUp() override {
    auto noon = local_noon();
    // Every route in these tests reads the time through this clock, so the Expense date is DAY and
    // the contribution date is SLASH.
    set_clock([noon] { return noon; });
  }
  // Passing an empty function ends the fixed clock so that it does not carry into other suites.
  void TearDown() override { set_clock({}); }
};

// Dated the day before and stored first, so any new expense must be appended after it, and the
// test shows it is never rewritten.
const json::object OLD_EXPENSE = J(R"({"category": "Food", "reason": "lunch", "amount": 9.5,
    "notes": "", "date": "2025-03-06", "budget_category": "", "paid_with_card": "",
    "is_purchase": false, "is_topup": false, "topup_category": "", "topup_amount": 0.0})")
                                     .as_object();

// The Expense a contribution from the wage writes: topup_amount is the whole number 0.
json::object wage_expense(const std::string& reason, double amount) {
  // The reason is the caller's text, such as "Savings contribution" + DASH + "Emergency", and the
  // amount is the body's amount before any rounding.
  return {{"category", "MISC"},   {"reason", reason},     {"amount", amount},
          {"notes", ""},          {"date", DAY},          {"budget_category", ""},
          {"paid_with_card", ""}, {"is_purchase", false}, {"is_topup", false},
          {"topup_category", ""}, {"topup_amount", 0}};
}

// One record of investment_contributions. fund and source are kept as the body gave them, and the
// date is in the slash form.
json::object contribution(const json::value& fund, double amount, const json::value& source,
                          const json::value& pot) {
  return {
      {"type", fund}, {"amount", amount}, {"source", source}, {"date", SLASH}, {"source_pot", pot}};
}

// Goals are stored with an empty deadline when none is given.
json::object goal(const json::value& name, double target, const json::value& current,
                  const json::value& deadline = "") {
  return {{"name", name}, {"target", target}, {"current", current}, {"deadline", deadline}};
}

// One profile; the current period P whose slot "0" holds savings and one
// earlier Expense; a period Q, not current, whose pot nothing may touch.
json::object sdoc(const json::object& savings) {
  // Q's Emergency pot of 5.0 is the pot a route would wrongly change if it ignored current_period.
  json::object q = period(
      "Q", {{"profiles", json::object{{"0", slot({{"savings", J(R"({"Emergency": 5.0})")}})}}}});
  json::object p = period(
      "P", {{"profiles",
             json::object{{"0", slot({{"savings", savings},
                                      {"additional_expenses", json::array{OLD_EXPENSE}}})}}}});
  return household({{"periods", json::object{{"P", p}, {"Q", q}}}, {"current_period", "P"}});
}

// Each accessor reaches P's slot "0" in the expected document, so a test edits only the part a
// route should change.
json::object& slot_of(json::object& doc) {
  return doc["periods"].as_object()["P"].as_object()["profiles"].as_object()["0"].as_object();
}
json::object& savings_of(json::object& doc) {
  return slot_of(doc)["savings"].as_object();
}
json::array& expenses_of(json::object& doc) {
  return slot_of(doc)["additional_expenses"].as_array();
}
json::array& contributions_of(json::object& doc) {
  return slot_of(doc)["investment_contributions"].as_array();
}

// The routes that work on the current period's slot; investment pot add and the goal routes do not
// use one.
const char* const SLOT_ROUTES[] = {"/api/savings/update", "/api/savings/contribute",
                                   "/api/investment/contribute"};

// ---------------------------------------------------------------- refusal

TEST_F(Savings, SlotOperationsRefuseWithoutACurrentPeriodBeforeReadingTheBody) {
  using Change = void (*)(json::object&);
  // In the third situation a period keyed "" exists and current_period names it, yet the routes
  // still refuse, so the empty text counts as no period.
  const std::pair<const char*, Change> situations[] = {
      {"current_period null", [](json::object& d) { d["current_period"] = nullptr; }},
      {"current_period names no period", [](json::object& d) { d["current_period"] = "Gone"; }},
      {"current_period the empty text, a period of that name existing",
       [](json::object& d) {
         json::object& periods = d["periods"].as_object();
         periods[""] = with(periods["P"].as_object(), {{"name", ""}});
         periods.erase("P");
         d["current_period"] = "";
       }},
  };
  for (const char* path : SLOT_ROUTES) {
    for (const char* body : {R"({"pot": "Emergency", "dest": "Emergency", "amount": 5})", "null",
                             "[]", R"("x")", "7"}) {
      for (const auto& [what, change] : situations) {
        SCOPED_TRACE(std::string(path) + " " + body + " with " + what);
        TestService ts;
        json::object doc = sdoc(J(R"({"Emergency": 1.0})").as_object());
        change(doc);
        std::string before = write_compact(ts, doc);
        expect_refusal(ts.post(path, body), 400, "No period");
        EXPECT_EQ(*ts.raw(), before);
      }
      // Without a data file the refusal creates no file.
      SCOPED_TRACE(std::string(path) + " " + body + " without a data file");
      TestService ts;
      expect_refusal(ts.post(path, body), 400, "No period");
      EXPECT_FALSE(ts.raw());
    }
  }
}

// ---------------------------------------------------------------- savings pots

TEST_F(Savings, UpdateSetsThePotToTheAmountUnrounded) {
  // Reading the steps: 10.555 and -2 are stored unrounded, the text "7.5" becomes 7.5 and "abc"
  // becomes 0.0. A missing pot name is the empty text, and the number 5 is used as the key "5".
  struct Step {
    const char* body;
    const char* pot;
    double amount;
  };
  const Step steps[] = {
      {R"({"pot": "Emergency", "amount": 10.555})", "Emergency", 10.555},
      {R"({"pot": "New", "amount": "7.5"})", "New", 7.5},
      {R"({"pot": "Holiday", "amount": "abc"})", "Holiday", 0.0},
      {R"({"pot": "Emergency", "amount": -2})", "Emergency", -2.0},
      {"{}", "", 0.0},
      {R"({"pot": 5, "amount": 1})", "5", 1.0},
  };
  TestService ts;
  // A locked period changes like an open one.
  json::object want = sdoc(J(R"({"Holiday": 3.0, "Emergency": 100.0})").as_object());
  // Every step then runs against this locked period.
  want["periods"].as_object()["P"].as_object()["locked"] = true;
  ts.write_doc(want);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.body);
    expect_ok(ts.post("/api/savings/update", s.body));
    savings_of(want)[s.pot] = s.amount;
    expect_file(ts, want);
  }
}

TEST_F(Savings, ContributionAddsToThePotRoundedAndBooksAnExpenseOnlyFromTheWage) {
  struct Case {
    const char* body;
    const char* pot;
    double pot_after;
    std::optional<double> expense;  // the Expense's amount, when one is booked
  };
  // Worked numbers: the pot is rounded after adding, so 100 + 0.005 stores 100.0, "100.5" + 1
  // stores 101.5, 0.125 stores 0.12 and 2.675 stores 2.67. The Expense keeps the raw amount, and
  // is booked only when source is absent or exactly "wage"; "Wage", "bank" and null book none. A
  // missing dest is the key "" and true becomes "true".
  const Case cases[] = {
      {R"({"dest": "Emergency", "amount": 50})", "Emergency", 150.0, 50.0},
      {R"({"dest": "Emergency", "amount": "50", "source": "wage"})", "Emergency", 150.0, 50.0},
      {R"({"dest": "Emergency", "amount": 50, "source": "bank"})", "Emergency", 150.0, {}},
      {R"({"dest": "Emergency", "amount": 50, "source": "Wage"})", "Emergency", 150.0, {}},
      {R"({"dest": "Emergency", "amount": 50, "source": null})", "Emergency", 150.0, {}},
      {R"({"dest": "Emergency", "amount": -250})", "Emergency", -150.0, -250.0},
      {R"({"dest": "Emergency", "amount": 0.005})", "Emergency", 100.0, 0.005},
      {R"({"dest": "Text", "amount": 1})", "Text", 101.5, 1.0},
      {R"({"dest": "New", "amount": 0.125})", "New", 0.12, 0.125},
      {R"({"amount": 2.675})", "", 2.67, 2.675},
      {R"({"dest": true, "amount": 1})", "true", 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    TestService ts;
    json::object doc =
        sdoc(J(R"({"Holiday": 0.0, "Emergency": 100.0, "Text": "100.5"})").as_object());
    ts.write_doc(doc);
    expect_ok(ts.post("/api/savings/contribute", c.body));
    savings_of(doc)[c.pot] = c.pot_after;
    if (c.expense)
      expenses_of(doc).push_back(wage_expense("Savings contribution" + DASH + c.pot, *c.expense));
    expect_file(ts, doc);
  }
}

// The stored 10.555 lies just below 10.555, and only the contribution rounds.
TEST_F(Savings, PotSetTo10555ThenContributed0Holds1055) {
  TestService ts;
  json::object doc = sdoc({});
  ts.write_doc(doc);
  expect_ok(ts.post("/api/savings/update", R"({"pot": "Emergency", "amount": 10.555})"));
  // The stored value is read back directly, because expect_file alone would not show that no
  // rounding took place.
  EXPECT_EQ(ts.doc().at("periods").at("P").at("profiles").at("0").at("savings").at("Emergency"),
            10.555);
  // An amount of 0 still rounds the pot, and the source "none" books no Expense.
  expect_ok(ts.post("/api/savings/contribute",
                    R"({"dest": "Emergency", "amount": 0, "source": "none"})"));
  savings_of(doc)["Emergency"] = 10.55;
  expect_file(ts, doc);
}

TEST_F(Savings, ContributionCreatesTheSavingsMapAndExpenseListWhenAbsent) {
  TestService ts;
  json::object doc = sdoc({});
  slot_of(doc).erase("savings");
  slot_of(doc).erase("additional_expenses");
  ts.write_doc(doc);
  // Two calls: the first creates the map and the list, and the second adds to them, so 1.1 + 2.2
  // is rounded to 3.3.
  expect_ok(ts.post("/api/savings/contribute", R"({"dest": "Rainy", "amount": 1.1})"));
  expect_ok(ts.post("/api/savings/contribute", R"({"dest": "Rainy", "amount": 2.2})"));
  slot_of(doc)["savings"] = json::object{{"Rainy", 3.3}};
  slot_of(doc)["additional_expenses"] =
      json::array{wage_expense("Savings contribution" + DASH + "Rainy", 1.1),
                  wage_expense("Savings contribution" + DASH + "Rainy", 2.2)};
  expect_file(ts, doc);
}

// ---------------------------------------------------------------- investments

TEST_F(Savings, InvestmentContributionTakesFromTheWageAPotOrNeither) {
  struct Case {
    const char* what;
    const char* savings;
    const char* body;
    const char* savings_after;      // nullptr: 0.3 - 0.1 in Emergency
    std::optional<double> expense;  // the wage Expense's amount, when one is booked
    json::object recorded;
  };
  // Worked numbers: drawing from a pot subtracts without rounding, so 0.3 - 0.1 is
  // 0.19999999999999998. 150 - 200 is floored at 0.0 while 200 is recorded in full, and 10 - (-5)
  // is 15. A pot missing from the map starts at 0, so 0 - 5 is floored to 0.0. Only an absent
  // source books a wage Expense, and then "wage" is recorded; the sources "savings" without a
  // usable pot, "Savings" and null move no money.
  const Case cases[] = {
      {"from the wage: an Expense in the day form, the contribution in the slash form",
       R"({"Emergency": 150.0})", R"({"type": "ISA", "amount": "40.5"})", R"({"Emergency": 150.0})",
       40.5, contribution("ISA", 40.5, "wage", "")},
      {"nothing given", R"({"Emergency": 150.0})", "{}", R"({"Emergency": 150.0})", 0.0,
       contribution("", 0.0, "wage", "")},
      {"more than the pot holds: floored at 0.0, recorded in full",
       R"({"Emergency": 150.0})",
       R"({"type": "ISA", "amount": 200, "source": "savings", "source_pot": "Emergency"})",
       R"({"Emergency": 0.0})",
       {},
       contribution("ISA", 200.0, "savings", "Emergency")},
      {"the subtraction is not rounded",
       R"({"Emergency": 0.3})",
       R"({"type": "ISA", "amount": 0.1, "source": "savings", "source_pot": "Emergency"})",
       nullptr,
       {},
       contribution("ISA", 0.1, "savings", "Emergency")},
      {"a negative amount raises the pot",
       R"({"Emergency": 10.0})",
       R"({"type": "ISA", "amount": -5, "source": "savings", "source_pot": "Emergency"})",
       R"({"Emergency": 15.0})",
       {},
       contribution("ISA", -5.0, "savings", "Emergency")},
      {"a pot not yet in the map is created",
       R"({"Emergency": 10.0})",
       R"({"type": "ISA", "amount": 5, "source": "savings", "source_pot": "New"})",
       R"({"Emergency": 10.0, "New": 0.0})",
       {},
       contribution("ISA", 5.0, "savings", "New")},
      {"from savings without a pot",
       R"({"Emergency": 150.0})",
       R"({"type": "ISA", "amount": 40, "source": "savings"})",
       R"({"Emergency": 150.0})",
       {},
       contribution("ISA", 40.0, "savings", "")},
      {"from savings with a pot that counts as false",
       R"({"Emergency": 150.0})",
       R"({"type": "ISA", "amount": 40, "source": "savings", "source_pot": 0})",
       R"({"Emergency": 150.0})",
       {},
       contribution("ISA", 40.0, "savings", 0)},
      {"another source names a pot",
       R"({"Emergency": 150.0})",
       R"({"type": "ISA", "amount": 40, "source": "Savings", "source_pot": "Emergency"})",
       R"({"Emergency": 150.0})",
       {},
       contribution("ISA", 40.0, "Savings", "Emergency")},
      {"a source of null",
       R"({"Emergency": 150.0})",
       R"({"type": "ISA", "amount": 40, "source": null})",
       R"({"Emergency": 150.0})",
       {},
       contribution("ISA", 40.0, nullptr, "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestService ts;
    json::object doc = sdoc(J(c.savings).as_object());
    ts.write_doc(doc);
    expect_ok(ts.post("/api/investment/contribute", c.body));
    // A literal: the test's JSON reader does not round this one correctly.
    savings_of(doc) = c.savings_after ? J(c.savings_after).as_object()
                                      : json::object{{"Emergency", 0.19999999999999998}};
    // The reason is "Investment" + DASH + the type, as in "Investment — ISA".
    if (c.expense)
      expenses_of(doc).push_back(wage_expense(
          "Investment" + DASH + std::string(c.recorded.at("type").as_string()), *c.expense));
    contributions_of(doc).push_back(c.recorded);
    expect_file(ts, doc);
  }
}

// A type that is not a text shows in the wage Expense's reason in its compact
// JSON form, as transfers show such values, and is recorded as it came.
TEST_F(Savings, AnInvestmentTypeOfAnyKindShowsInTheReason) {
  // Each pair is the type as sent and as it shows in the reason; the object's space is dropped in
  // its compact form.
  const std::pair<const char*, const char*> cases[] = {
      {"5", "5"}, {"null", "null"}, {"[1,\"a\"]", "[1,\"a\"]"}, {"{\"k\": true}", "{\"k\":true}"}};
  for (const auto& [type, shown] : cases) {
    SCOPED_TRACE(type);
    TestService ts;
    json::object doc = sdoc(J(R"({"Emergency": 1.0})").as_object());
    ts.write_doc(doc);
    expect_ok(ts.post("/api/investment/contribute",
                      std::string(R"({"amount": 3, "type": )") + type + "}"));
    expenses_of(doc).push_back(wage_expense("Investment" + DASH + shown, 3.0));
    contributions_of(doc).push_back(contribution(J(type), 3.0, "wage", ""));
    expect_file(ts, doc);
  }
}

TEST_F(Savings, AddedInvestmentPotKeepsTheNameAsReceivedWithEmptyNotes) {
  TestService ts;
  json::object doc = household();
  json::object& alex = doc["profiles"].as_array()[0].as_object();
  // With the list removed, the first add must create it.
  alex.erase("investment_pots");
  ts.write_doc(doc);
  json::array pots;
  // A missing name becomes the empty text, null is kept, and the given notes are replaced by empty
  // notes.
  for (const char* body : {"{}", R"({"name": "ISA", "notes": "ignored"})", R"({"name": null})",
                           R"({"name": " Pension \u00e9 "})"}) {
    SCOPED_TRACE(body);
    expect_ok(ts.post("/api/investment/pot/add", body));
    json::value given = J(body);
    json::value name = given.as_object().contains("name") ? given.at("name") : json::value("");
    pots.push_back(json::object{{"name", name}, {"notes", ""}});
    alex["investment_pots"] = pots;  // the list is created at the end of the profile
    expect_file(ts, doc);
  }
}

// ---------------------------------------------------------------- where the slot is

TEST_F(Savings, WithoutTheActiveProfilesSlotOrProfileNothingIsStored) {
  // Every call, including a pot add and a draw from a pot, answers ok while changing nothing.
  const std::pair<const char*, const char*> calls[] = {
      {"/api/savings/update", R"({"pot": "Emergency", "amount": 1})"},
      {"/api/savings/contribute", R"({"dest": "Emergency", "amount": 1})"},
      {"/api/investment/contribute", R"({"type": "F", "amount": 1})"},
      {"/api/investment/contribute",
       R"({"type": "F", "amount": 1, "source": "savings", "source_pot": "Emergency"})"},
      {"/api/investment/pot/add", R"({"name": "ISA"})"},
  };
  for (const auto& [path, body] : calls) {
    SCOPED_TRACE(std::string(path) + " " + body);
    TestService ts;
    json::object doc = sdoc(J(R"({"Emergency": 10.0})").as_object());
    // Active profile 1 has neither a profile entry nor a slot, since sdoc's document holds one
    // profile and P is reduced to slot "0".
    doc["active_profile"] = 1;
    doc["periods"].as_object()["P"].as_object()["profiles"] =
        json::object{{"0", slot({{"savings", J(R"({"Emergency": 10.0})")}})}};
    // The compact text returned is not needed; the call only writes the document.
    write_compact(ts, doc);
    expect_ok(ts.post(path, body));
    expect_file(ts, doc);  // written back as it was
  }
}

TEST_F(Savings, ActiveProfileCutToAWholeNumberNamesTheSlot) {
  TestService ts;
  json::object doc = sdoc({});
  // 2.7 is cut to 2, so slot "2" is used, and the source 0 is not "wage", so no Expense is booked.
  doc["active_profile"] = 2.7;
  doc["periods"].as_object()["P"].as_object()["profiles"].as_object()["2"] =
      slot({{"savings", J(R"({"Emergency": 20.0})")}});
  ts.write_doc(doc);
  expect_ok(
      ts.post("/api/savings/contribute", R"({"dest": "Emergency", "amount": 1, "source": 0})"));
  doc["periods"].as_object()["P"].as_object()["profiles"].as_object()["2"].as_object()["savings"] =
      J(R"({"Emergency": 21.0})");
  expect_file(ts, doc);
}

TEST_F(Savings, UnusableBodyProfileOrPotNameFailsWithNothingWritten) {
  struct Case {
    const char* path;
    const char* body;
    bool bad_active_profile;
  };
  // Cases without the flag break the body or a pot name, while flagged cases carry a body the
  // route would otherwise take. Pot add fails on a bad active_profile too.
  const Case cases[] = {
      {"/api/savings/update", "null", false},
      {"/api/savings/contribute", "[]", false},
      {"/api/investment/contribute", R"("x")", false},
      {"/api/investment/pot/add", "7", false},
      {"/api/savings/update", R"({"pot": "Emergency"})", true},
      {"/api/savings/contribute", R"({"dest": "Emergency"})", true},
      {"/api/investment/contribute", "{}", true},
      {"/api/investment/pot/add", "{}", true},
      // A pot name must be usable as a map key.
      {"/api/savings/update", R"({"pot": ["Emergency"]})", false},
      {"/api/savings/contribute", R"({"dest": {"a": 1}})", false},
      {"/api/investment/contribute", R"({"source": "savings", "source_pot": [1]})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.body);
    TestService ts;
    json::object doc = sdoc(J(R"({"Emergency": 10.0})").as_object());
    if (c.bad_active_profile) doc["active_profile"] = "first";
    std::string before = write_compact(ts, doc);
    // Every case expects status 500 and leaves the file text as it was.
    EXPECT_EQ(ts.post(c.path, c.body).status, 500);
    EXPECT_EQ(*ts.raw(), before);
  }
}

// ---------------------------------------------------------------- goals

TEST_F(Savings, GoalAddNeedsNoProfileOrPeriod) {
  TestService ts;
  // No data file exists before the call: the add writes default_data with the goal appended.
  expect_ok(
      ts.post("/api/goal/add", R"({"name": "Car", "target": "5000", "deadline": "2026-12"})"));
  json::object want = default_data();
  want["goals"] = json::array{goal("Car", 5000.0, 0.0, "2026-12")};
  expect_file(ts, want);

  // An unusable active_profile changes nothing for goals.
  want["active_profile"] = "x";
  ts.write_doc(want);
  // target "5000" becomes 5000.0 and null becomes 0.0. name and deadline are kept as given, and
  // current starts at 0.0 even when the body sends 500.
  const std::pair<const char*, json::object> adds[] = {
      {"{}", goal("", 0.0, 0.0)},
      {R"({"name": null, "target": null, "deadline": null})", goal(nullptr, 0.0, 0.0, nullptr)},
      {R"({"name": "Trip", "target": 1200, "deadline": 20261231, "current": 500})",
       goal("Trip", 1200.0, 0.0, 20261231)},
  };
  for (const auto& [body, added] : adds) {
    SCOPED_TRACE(body);
    expect_ok(ts.post("/api/goal/add", body));
    want["goals"].as_array().push_back(added);
    expect_file(ts, want);
  }
}

TEST_F(Savings, GoalContributionIsRoundedWithNoCapAndNoFloor) {
  struct Step {
    const char* body;
    std::size_t position;
    double current;
  };
  // Trace: A goes 0.1, then 0.3. B goes 40 + 25 = 65, then 65 - 100 = -35, then -35 + 0.125 =
  // -34.875, stored as -34.88. C's text "10.50" + 1 is 11.5. Index true counts as 1 and "abc" as
  // 0, so B is written again as -34.88.
  const Step steps[] = {
      {R"({"amount": 0.1})", 0, 0.1},
      {R"({"index": 0, "amount": 0.2})", 0, 0.3},    // not 0.30000000000000004
      {R"({"index": "1", "amount": 25})", 1, 65.0},  // past the target, kept in full
      {R"({"index": 1.9, "amount": -100})", 1, -35.0},
      {R"({"index": 1, "amount": "0.125"})", 1, -34.88},
      {R"({"index": 2, "amount": 1})", 2, 11.5},  // a current held as text
      {R"({"index": true, "amount": "abc"})", 1, -34.88},
  };
  TestService ts;
  json::object want = household({{"goals", json::array{goal("A", 100.0, 0.0), goal("B", 50.0, 40.0),
                                                       goal("C", 10.0, "10.50")}}});
  ts.write_doc(want);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.body);
    expect_ok(ts.post("/api/goal/contribute", s.body));
    want["goals"].as_array()[s.position].as_object()["current"] = s.current;
    expect_file(ts, want);
  }
}

TEST_F(Savings, GoalDeleteRemovesThePositionAndLaterGoalsMoveUp) {
  // A missing index is 0, "1" is read as 1 and -0.5 is cut to 0.
  const std::pair<const char*, int> rows[] = {
      {"{}", 0}, {R"({"index": 2})", 2}, {R"({"index": "1"})", 1}, {R"({"index": -0.5})", 0}};
  for (const auto& [body, position] : rows) {
    SCOPED_TRACE(body);
    TestService ts;
    json::object doc = household(
        {{"goals", json::array{goal("A", 1.0, 0.0), goal("B", 2.0, 0.0), goal("C", 3.0, 0.0)}}});
    ts.write_doc(doc);
    expect_ok(ts.post("/api/goal/delete", body));
    json::array& goals = doc["goals"].as_array();
    goals.erase(goals.begin() + position);
    expect_file(ts, doc);
  }
}

TEST_F(Savings, GoalIndexOutsideTheListAnswersOkAndWritesNothing) {
  for (const char* path : {"/api/goal/contribute", "/api/goal/delete"}) {
    for (const char* body :
         {R"({"index": -1, "amount": 5})", R"({"index": 2, "amount": 5})", R"({"index": "-1"})"}) {
      SCOPED_TRACE(std::string(path) + " " + body);
      TestService ts;
      std::string before = write_compact(
          ts, household({{"goals", json::array{goal("A", 1.0, 0.0), goal("B", 2.0, 0.0)}}}));
      expect_ok(ts.post(path, body));
      EXPECT_EQ(*ts.raw(), before);
    }
    SCOPED_TRACE(std::string(path) + " without a data file");
    TestService ts;
    // Without a data file the call still answers ok and creates no file.
    expect_ok(ts.post(path, R"({"amount": 5})"));
    EXPECT_FALSE(ts.raw());
  }
}

TEST_F(Savings, GoalWithoutCurrentOrUnusableIndexFailsWithNothingWritten) {
  // The goal list holds A, a B without current and the number 5, which is why index 2 fails.
  const std::pair<const char*, const char*> calls[] = {
      {"/api/goal/contribute", R"({"index": 1, "amount": 5})"},  // B has no current
      {"/api/goal/contribute", R"({"index": "x", "amount": 5})"},
      {"/api/goal/delete", R"({"index": null})"},
      {"/api/goal/contribute", R"({"index": 2})"},  // not a record
      {"/api/goal/contribute", "null"},
      {"/api/goal/delete", "[]"},
      {"/api/goal/add", R"("x")"},
  };
  for (const auto& [path, body] : calls) {
    SCOPED_TRACE(std::string(path) + " " + body);
    TestService ts;
    json::object no_current{{"name", "B"}, {"target", 1.0}};
    // The same three goals are written again for each call, so each one starts from the text in
    // before.
    std::string before =
        write_compact(ts, household({{"goals", json::array{goal("A", 1.0, 0.0), no_current, 5}}}));
    EXPECT_EQ(ts.post(path, body).status, 500);
    EXPECT_EQ(*ts.raw(), before);
  }
}

}  // namespace
