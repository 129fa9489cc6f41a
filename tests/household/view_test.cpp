// The view: the document with one period's body, and every period's figures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/household_fixture.h"
#include "support/test_service.h"

namespace {

// Fails unless every key of expected is in actual with a value that holds it
// the same way (objects by their keys, arrays entry by entry, the rest equal).
void expect_holds(const json::value& actual, const json::value& expected, const std::string& at) {
  // Keys that actual has and expected lacks are ignored, so a case lists only the figures it
  // checks.
  if (expected.is_object() && actual.is_object()) {
    for (const auto& kv : expected.get_object()) {
      const json::value* v = actual.get_object().if_contains(kv.key());
      // A missing key is reported, and the walk goes on with the remaining keys.
      if (!v) {
        ADD_FAILURE() << at << "." << kv.key() << " is missing";
        continue;
      }
      expect_holds(*v, kv.value(), at + "." + std::string(kv.key()));
    }
  } else if (expected.is_array() && actual.is_array()) {
    // Arrays must have the same length. This ASSERT returns from this call only, so entries are
    // not compared when the lengths differ.
    ASSERT_EQ(actual.get_array().size(), expected.get_array().size()) << at << ": " << actual;
    for (std::size_t i = 0; i < expected.get_array().size(); ++i)
      expect_holds(actual.get_array()[i], expected.get_array()[i],
                   at + "[" + std::to_string(i) + "]");
  } else {
    // Mismatched kinds, such as an object against a number, land here and fail as unequal.
    EXPECT_EQ(actual, expected) << at;
  }
}

// Checks one view answer against /api/data's answer for the same file: every
// top-level key as /api/data has it, except that periods holds only the
// period held (when periods is an object at all).
void expect_view_of(const json::value& data_value, const Reply& r, const json::value& held,
                    const std::string& case_name) {
  ASSERT_EQ(r.status, 200) << case_name << ": " << r.body;
  json::object view = r.json().as_object();
  const json::object& data = data_value.as_object();
  // operator[] inserts null for a missing key, so an answer without period compares as holding
  // none.
  EXPECT_EQ(view["period"], held) << case_name;
  ASSERT_TRUE(view["document"].is_object()) << case_name;
  const json::object& doc = view["document"].get_object();
  // The same number of keys, so the view's document has no key that /api/data lacks.
  EXPECT_EQ(doc.size(), data.size()) << case_name;
  for (const auto& kv : data) {
    if (kv.key() == "periods") continue;
    // A key missing from the view shows as "<absent>" in the failure message.
    EXPECT_EQ(doc.if_contains(kv.key()) ? *doc.if_contains(kv.key()) : json::value("<absent>"),
              kv.value())
        << case_name << ": " << kv.key();
  }
  const json::value& all = data.at("periods");
  // When periods is not an object, the view passes it through unchanged.
  if (!all.is_object()) {
    EXPECT_EQ(doc.at("periods"), all) << case_name << ": periods passed through";
    return;
  }
  json::object only;
  // With no period held, periods is expected to be an empty object.
  if (held.is_string()) only[held.get_string()] = all.get_object().at(held.get_string());
  EXPECT_EQ(doc.at("periods"), only) << case_name;
}

struct ViewCase {
  const char* name;
  const char* doc;
  const char* current;  // JSON: the period GET holds
  const char* index;    // JSON: what the index holds, entry by entry
};

// The current period is held only when current_period is a non-empty text that exactly names a key
// of an object periods. Null, "p" against "P", the number 5 and "" hold nothing, even when a
// period is named "". The index follows stored order with one entry per key; a body that is 5 gets
// default figures. locked reads true for 1 and "no", and false for [], {} and 0.0. Counts are list
// sizes, with 0 for anything that is not a list. Slots that are not objects are left out.
const ViewCase CASES[] = {
    {"no periods key", R"({"setup_done": true})", "null", "[]"},
    {"periods a list", R"({"periods": [1, {"a": 2}], "current_period": "a"})", "null", "[]"},
    {"periods a text naming the current", R"({"periods": "P", "current_period": "P"})", "null",
     "[]"},
    {"current missing", R"({"periods": {"P": {"locked": true}}})", "null",
     R"([{"name": "P", "locked": true, "period_start": null, "period_end": null}])"},
    {"current null", R"({"periods": {"P": {}}, "current_period": null})", "null",
     R"([{"name": "P"}])"},
    {"current empty", R"({"periods": {"": {}, "P": {}}, "current_period": ""})", "null",
     R"([{"name": ""}, {"name": "P"}])"},
    {"current a number", R"({"periods": {"5": {}}, "current_period": 5})", "null",
     R"([{"name": "5"}])"},
    {"current names nothing", R"({"periods": {"P": {}}, "current_period": "p"})", "null",
     R"([{"name": "P"}])"},
    {"current body not an object",
     R"({"periods": {"A": 5, "B": {"locked": 1, "transfers": [1, 2]}}, "current_period": "A"})",
     R"("A")",
     R"([{"name": "A", "period_start": null, "period_end": null, "locked": false,
          "joint_transactions": 0, "transfers": 0, "members": {}},
         {"name": "B", "locked": true, "transfers": 2}])"},
    {"names of every kind, in stored order",
     R"({"periods": {"5 March 2025 \u2192 4 April 2025": {"period_start": "2025-03-05"},
                     "Q1 \u2013 \"spring\"": {}, "b": {}, "a b": {}, "2024": {}},
         "current_period": "Q1 \u2013 \"spring\""})",
     R"("Q1 \u2013 \"spring\"")",
     R"([{"name": "5 March 2025 \u2192 4 April 2025", "period_start": "2025-03-05"},
         {"name": "Q1 \u2013 \"spring\""}, {"name": "b"}, {"name": "a b"}, {"name": "2024"}])"},
    {"odd dates, locks and lists",
     R"({"periods": {"P": {"period_start": 20250305, "period_end": null, "locked": [],
                           "joint_transactions": {"a": 1}, "transfers": "xyz"},
                     "Q": {"locked": "no"}, "R": {"locked": {}}, "S": {"locked": 0.0}},
         "current_period": "P"})",
     R"("P")",
     R"([{"name": "P", "period_start": 20250305, "period_end": null, "locked": false,
          "joint_transactions": 0, "transfers": 0},
         {"name": "Q", "locked": true}, {"name": "R", "locked": false},
         {"name": "S", "locked": false}])"},
    {"slots that are not objects",
     R"({"periods": {"P": {"profiles": {"0": "x", "1": {"wage": "12"}, "2": null, "3": []}},
                     "Q": {"profiles": [{"wage": 1}]}},
         "current_period": "Q"})",
     R"("Q")",
     R"([{"name": "P", "members": {"1": {"wage": 12.0, "money_in": 12.0}}},
         {"name": "Q", "members": {}}])"},
    {"odd snapshots and lists in a slot",
     R"({"periods": {"P": {"profiles": {"0": {
           "debt_snapshots": [1], "card_snapshots": {"Visa": "12.5", "Amex": null},
           "savings": [5], "additional_expenses": {"amount": 3},
           "investment_contributions": "ISA", "core_expenses": [7, {"amount": "1e2"}]}}}},
         "current_period": "P"})",
     R"("P")",
     R"([{"name": "P", "members": {"0": {
           "debt_snapshots": {}, "card_snapshots": {"Visa": "12.5", "Amex": null},
           "savings": 0.0, "additional": 0.0, "by_category": {}, "investments": {},
           "core": 100.0, "money_out": 100.0, "left": -100.0,
           "counts": {"additional_expenses": 0, "topups": 0, "additional_incomes": 0,
                      "core_expenses": 2, "investment_contributions": 0}}}}])"},
};

TEST(View, EachPartIsThePartOfApiDataAndTheIndexFollowsTheStoredPeriods) {
  for (const ViewCase& c : CASES) {
    SCOPED_TRACE(c.name);
    TestService s;
    s.write_raw(c.doc);
    // /api/data's answer for the same file is the reference each view is compared with.
    json::value data = s.get("/api/data").json();
    Reply r = s.get("/api/view");
    expect_view_of(data, r, J(c.current), c.name);
    json::value index = r.json().as_object()["index"];
    expect_holds(index, J(c.index), "index");

    // Asked for by name, each period is held in turn, with the same index.
    for (const json::value& entry : index.as_array()) {
      const json::value& name = entry.as_object().at("name");
      Reply named = s.post_json("/api/view", json::object{{"period", name}});
      expect_view_of(data, named, name, c.name);
      EXPECT_EQ(named.json().as_object()["index"], index);
    }
    // An object without period holds no period, even when the file names a current one.
    Reply none = s.post("/api/view", "{}");
    expect_view_of(data, none, nullptr, c.name);
    EXPECT_EQ(none.json().as_object()["index"], index);
  }
}

TEST(View, AMembersFiguresAreTheSumsThePageShows) {
  // Member 0, worked: incomes 100 + 0.125 = 100.125, with "junk" and "abc" adding nothing. Core is
  // 900 plus 1 for the amount true, giving 901. Additional is 12.5 + 7.25 + 3 + 2 + 1.25 + 50 + 0
  // - 4 = 72, topups included, so money_out is 973 and left is 2600.625 - 973 = 1627.625. Expenses
  // with no category, an empty one or a non-text one go to MISC: 3 + 2 + 1.25 = 6.25.
  json::object period =
      fixture::period("P", {{"locked", true},
                            {"joint_transactions", J(R"([{"amount": 1}, {"amount": 2}])")},
                            {"transfers", J(R"([{"amount": 1}])")},
                            {"profiles", J(R"({
               "0": {"wage": "2500.50",
                     "additional_incomes": [{"amount": 100}, {"amount": "0.125"}, "junk",
                                            {"amount": "abc"}],
                     "core_expenses": [{"name": "Rent", "amount": 900}, {"amount": true}],
                     "additional_expenses": [
                       {"category": "FOOD", "amount": 12.5},
                       {"category": "FOOD", "amount": " 7.25 "},
                       {"amount": 3},
                       {"category": "", "amount": "2"},
                       {"category": 7, "amount": 1.25},
                       {"category": "TOPUP", "amount": 50, "is_topup": true},
                       {"category": "TOPUP", "amount": null, "is_topup": "yes"},
                       {"category": "FUN", "amount": -4, "is_topup": 0},
                       "junk"],
                     "savings": {"Emergency": 100, "Holiday": "50.5", "Odd": [1]},
                     "investment_contributions": [
                       {"type": "ISA", "amount": 100}, {"type": "ISA", "amount": "0.375"},
                       {"type": "Pension", "amount": 20}, {"amount": 5},
                       {"type": 3, "amount": 9}, "junk"],
                     "debt_snapshots": {"Loan": "4000"},
                     "card_snapshots": [1]},
               "1": {"wage": "-0.004", "additional_expenses": [{"amount": 0.01}]},
               "2": {"wage": 1e308, "additional_incomes": [{"amount": 1e308}]}
             })")}});
  TestService s;
  s.write_doc(
      fixture::household({{"periods", json::object{{"P", period}}}, {"current_period", "P"}}));
  Reply r = s.get("/api/view");
  ASSERT_EQ(r.status, 200) << r.body;
  json::value index = r.json().as_object()["index"];
  // A figure that rounds to zero is 0.0, never -0.0 (which the page would show as "-0.00").
  const json::object& rounds_to_zero = index.at(0).at("members").at("1").as_object();
  for (const char* key : {"wage", "money_in"})
    EXPECT_FALSE(std::signbit(rounds_to_zero.at(key).as_double())) << key;
  // Counts include elements that are not objects, so additional_expenses is 9 and
  // investment_contributions is 6. topups counts the two entries whose is_topup is true or "yes".
  // Ties go to the even cent: 2600.625 becomes 2600.62 and 100.375 becomes 100.38. Contributions
  // without a text type are left out. Member 2's money_in would overflow beyond 1e308, and both it
  // and left are expected as 0.0.
  EXPECT_EQ(index, J(R"([{
    "name": "P", "period_start": "2025-03-05", "period_end": "2025-04-04", "locked": true,
    "joint_transactions": 2, "transfers": 1, "joint_leftover": 0.0, "joint_leftover_carried": 0.0,
    "members": {
      "0": {"wage": 2500.5, "incomes": 100.12, "money_in": 2600.62, "core": 901.0,
            "additional": 72.0, "money_out": 973.0, "left": 1627.62, "savings": 150.5,
            "savings_held": {"Emergency": 100.0, "Holiday": 50.5, "Odd": 0.0},
            "investments_held": {"ISA": 100.38, "Pension": 20.0},
            "by_category": {"FOOD": 19.75, "MISC": 6.25, "TOPUP": 50.0, "FUN": -4.0},
            "investments": {"ISA": 100.38, "Pension": 20.0},
            "debt_snapshots": {"Loan": "4000"}, "card_snapshots": {},
            "counts": {"additional_expenses": 9, "topups": 2, "additional_incomes": 4,
                       "core_expenses": 2, "investment_contributions": 6}},
      "1": {"wage": 0.0, "incomes": 0.0, "money_in": 0.0, "core": 0.0,
            "additional": 0.01, "money_out": 0.01, "left": -0.01, "savings": 0.0,
            "savings_held": {}, "investments_held": {},
            "by_category": {"MISC": 0.01}, "investments": {},
            "debt_snapshots": {}, "card_snapshots": {},
            "counts": {"additional_expenses": 1, "topups": 0, "additional_incomes": 0,
                       "core_expenses": 0, "investment_contributions": 0}},
      "2": {"wage": 1e308, "incomes": 1e308, "money_in": 0.0, "core": 0.0,
            "additional": 0.0, "money_out": 0.0, "left": 0.0, "savings": 0.0,
            "savings_held": {}, "investments_held": {},
            "by_category": {}, "investments": {},
            "debt_snapshots": {}, "card_snapshots": {},
            "counts": {"additional_expenses": 0, "topups": 0, "additional_incomes": 1,
                       "core_expenses": 0, "investment_contributions": 0}}
    }}])"));
}

// Pots, investments and the joint leftover carry from period to period: each
// period's figures hold the running totals up to it, in the order the periods
// ran (by first day, whatever order the file stores them in).
TEST(View, PotsInvestmentsAndTheLeftoverCarryAcrossPeriodsInTheOrderTheyRan) {
  // A member slot holding only savings pots and investment contributions.
  auto member_slot = [](const char* savings, const char* contributions) {
    return fixture::slot({{"savings", J(savings)}, {"investment_contributions", J(contributions)}});
  };
  auto dated = [](const char* name, const char* start, double leftover, json::object slots) {
    return fixture::period(
        name, {{"period_start", start}, {"joint_leftover", leftover}, {"profiles", slots}});
  };
  json::object periods{
      // Stored out of order: December was entered before November.
      {"Dec", dated("Dec", "2026-12-01", 5.5,
                    {{"0", member_slot(R"({"Holiday": 0.1, "Emergency": 0.0})",
                                       R"([{"type": "ISA", "amount": 0.2}])")},
                     {"1", member_slot(R"({"Car": 30})", "[]")}})},
      {"Nov", dated("Nov", "2026-11-01", 10.25,
                    {{"0", member_slot(R"({"Emergency": 200, "Holiday": "0.2"})",
                                       R"([{"type": "ISA", "amount": 100},
                                           {"type": "Pension", "amount": 40}])")}})},
      {"Undated",
       fixture::period(
           "Undated",
           {{"period_start", "someday"},
            {"joint_leftover", 1.0},
            {"profiles", json::object{{"0", member_slot(R"({"Emergency": 1})", "[]")}}}})},
      {"Jan", dated("Jan", "2027-01-01", -2.0, {{"0", member_slot("{}", "[]")}})},
  };
  TestService s;
  s.write_doc(fixture::household({{"periods", periods}, {"current_period", "Dec"}}));
  json::value index = s.get("/api/view").json().at("index");
  // The periods ran Nov, Dec, Jan, then Undated, whose start "someday" is no day and so comes
  // last. The carried leftover is the sum of earlier leftovers: Dec carries Nov's 10.25, Jan 10.25
  // + 5.5 = 15.75, and Undated 15.75 - 2.0 = 13.75. Held pots add up the same way: Holiday is 0.2
  // and then 0.3, and Undated adds 1 to Emergency for 201. Member 1's Car appears only under
  // member 1.
  expect_holds(index, J(R"([
    {"name": "Dec", "joint_leftover": 5.5, "joint_leftover_carried": 10.25,
     "members": {"0": {"savings": 0.1, "savings_held": {"Emergency": 200.0, "Holiday": 0.3},
                       "investments": {"ISA": 0.2},
                       "investments_held": {"ISA": 100.2, "Pension": 40.0}},
                 "1": {"savings_held": {"Car": 30.0}, "investments_held": {}}}},
    {"name": "Nov", "joint_leftover": 10.25, "joint_leftover_carried": 0.0,
     "members": {"0": {"savings_held": {"Emergency": 200.0, "Holiday": 0.2},
                       "investments_held": {"ISA": 100.0, "Pension": 40.0}}}},
    {"name": "Undated", "joint_leftover": 1.0, "joint_leftover_carried": 13.75,
     "members": {"0": {"savings_held": {"Emergency": 201.0, "Holiday": 0.3},
                       "investments_held": {"ISA": 100.2, "Pension": 40.0}}}},
    {"name": "Jan", "joint_leftover": -2.0, "joint_leftover_carried": 15.75,
     "members": {"0": {"savings": 0.0, "savings_held": {"Emergency": 200.0, "Holiday": 0.3},
                       "investments_held": {"ISA": 100.2, "Pension": 40.0}}}}
  ])"),
               "index");
  // Sums run unrounded and round once: 0.2 + 0.1 is 0.3, not 0.30000000000000004.
  EXPECT_EQ(index.at(0).at("members").at("0").at("savings_held").at("Holiday"), 0.3);
}

// A period that is not text is refused with 400. A text that names no key of an object periods,
// compared exactly, gets 404, and so does any name when periods is not an object.
TEST(View, APeriodAskedForMustBeNamedByATextThatIsAPeriod) {
  const struct {
    const char* doc;
    const char* body;
    int status;
    const char* error;
  } cases[] = {
      {R"({"periods": {"P": {}}})", R"({"period": 5})", 400, "Choose a period by its name."},
      {R"({"periods": {"P": {}}})", R"({"period": null})", 400, "Choose a period by its name."},
      {R"({"periods": {"P": {}}})", R"({"period": ["P"]})", 400, "Choose a period by its name."},
      {R"({"periods": {"P": {}}})", R"({"period": "p"})", 404, "That period no longer exists."},
      {R"({"periods": {"P": {}}})", R"({"period": ""})", 404, "That period no longer exists."},
      {R"({"periods": ["P"]})", R"({"period": "P"})", 404, "That period no longer exists."},
      {R"({"periods": "P"})", R"({"period": "P"})", 404, "That period no longer exists."},
  };
  for (const auto& c : cases) {
    TestService s;
    s.write_raw(c.doc);
    fixture::expect_refusal(s.post("/api/view", c.body), c.status, c.error);
  }
}

TEST(View, ReadsOnly) {
  TestService s;
  // write_compact returns the bytes it stored; they must stay unchanged after two views that
  // succeed and one that fails.
  std::string bytes = fixture::write_compact(
      s, fixture::household(
             {{"periods", json::object{{"A", fixture::period("A")}, {"B", fixture::period("B")}}},
              {"current_period", "A"}}));
  EXPECT_EQ(s.get("/api/view").status, 200);
  EXPECT_EQ(s.post("/api/view", R"({"period": "B"})").status, 200);
  EXPECT_EQ(s.post("/api/view", R"({"period": "C"})").status, 404);
  EXPECT_EQ(*s.raw(), bytes);
  // What the view takes apart is its own: the next read still has every period.
  EXPECT_EQ(s.get("/api/data").json().as_object()["periods"].as_object().size(), 2u);

  TestService empty;
  // Without a file, both the GET and the POST form answer 200.
  EXPECT_EQ(empty.get("/api/view").status, 200);
  EXPECT_EQ(empty.post("/api/view", "{}").status, 200);
  EXPECT_FALSE(empty.raw().has_value()) << "no file is made";
}

}  // namespace

// The view says what undo and redo would do to exactly the household it shows.
TEST(View, SaysWhatUndoAndRedoWouldDo) {
  TestService s;
  s.write_doc(fixture::household(
      {{"periods", json::object{{"A", fixture::period("A")}}}, {"current_period", "A"}}));
  // Reads the journal part of a fresh view on each call.
  auto journal = [&] { return s.get("/api/view").json().as_object()["journal"]; };
  EXPECT_EQ(journal(), J(R"({"undo": null, "redo": null})"));

  // One change makes undo name the route that made it, and redo stays null.
  ASSERT_EQ(s.post("/api/personal/expense/add", R"({"amount": 5, "reason": "Tea"})").status, 200);
  json::value after_change = journal();
  EXPECT_EQ(after_change.at("undo").at("route"), "/api/personal/expense/add");
  EXPECT_TRUE(after_change.at("redo").is_null());

  // Undoing the change moves that step from undo to redo.
  ASSERT_EQ(s.post("/api/undo", "{}").status, 200);
  json::value after_undo = journal();
  EXPECT_TRUE(after_undo.at("undo").is_null());
  EXPECT_EQ(after_undo.at("redo").at("route"), "/api/personal/expense/add");
}
