// Finding entries across every period and member.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/household_fixture.h"
#include "support/test_service.h"

namespace {

// Two periods with two members, every kind of entry, texts in mixed case and
// beyond ASCII, amounts and days in the forms the file may hold them, and
// entries and periods of shapes a search must step over.
const char* HOUSEHOLD = R"json({
  "setup_done": true,
  "periods": {
    "Jan": {"period_start": "2025-01-01",
      "profiles": {
        "0": {"additional_expenses": [
                {"category": "FOOD", "reason": "Tesco weekly", "amount": 40.5, "notes": "",
                 "date": "2025-01-10", "budget_category": "GROCERIES", "paid_with_card": "Visa"},
                {"category": "", "reason": "Caf\u00e9 Cr\u00e8me", "amount": "12",
                 "notes": "with \u00c9MILE", "date": "2025-01-10", "budget_category": "",
                 "paid_with_card": ""},
                "junk",
                {"category": "TRAVEL", "reason": "Train", "amount": 30, "date": "not a day",
                 "paid_with_card": "Amex"}],
              "additional_incomes": [
                {"description": "Bonus", "amount": 100, "allocated_to": "Available budget"}]},
        "1": {"additional_expenses": [
                {"category": "FOOD", "reason": "Market", "amount": 9.99, "date": "2025-01-20",
                 "budget_category": "GROCERIES"}]},
        "2": "not a slot"},
      "joint_transactions": [
        {"date": "15/01/2025", "category": "Bills", "reason": "Electricity", "amount": 80,
         "notes": "Paid late"},
        {"date": "5/1/2025", "category": "Food", "reason": "Groceries at Tesco", "amount": 55.25}]},
    "Odd": 5,
    "Feb": {"period_start": "2025-02-01",
      "profiles": {"0": {
        "additional_expenses": [
          {"category": "FOOD", "reason": "TESCO express", "amount": 7.5, "date": "2025-02-03",
           "paid_with_card": "Visa"}],
        "additional_incomes": [
          {"description": "Transfer from joint (Food)", "amount": 20,
           "allocated_to": "Available budget"}]}},
      "joint_transactions": [
        {"date": "31/02/2025", "category": "Food", "reason": "Transfer to personal", "amount": 20}]},
    "Undated": {"period_start": "",
      "profiles": {"0": {"additional_incomes": [{"description": "Gift", "amount": 15}]}}}
  },
  "current_period": "Feb"
})json";

// A match named by where it lives: period/kind/member/index ("-" for joint).
std::vector<std::string> named(const json::array& matches) {
  std::vector<std::string> out;
  for (const json::value& m : matches) {
    const json::object& o = m.as_object();
    // Joint entries belong to no member, so their match has no member key and the name shows "-"
    // in that place.
    const json::value* member = o.if_contains("member");
    // The index is the entry's position in its stored list, skipped elements included: the Train
    // expense is index 3 because "junk" sits at index 2.
    out.push_back(std::string(o.at("period").as_string()) + "/" +
                  std::string(o.at("kind").as_string()) + "/" +
                  (member ? std::string(member->as_string()) : "-") + "/" +
                  std::to_string(o.at("index").to_number<std::uint64_t>()));
  }
  return out;
}

// The expected answer to one search body; total is spent minus received, so incomes lower it.
struct SearchCase {
  const char* name;
  const char* body;
  std::vector<std::string> matches;  // in the order answered
  double total;
};

// The whole household with no filters. Dated entries come newest day first: a member's income
// takes its period's first day, and joint days such as 15/01/2025 are read day first. On
// 2025-01-10, Café Crème (index 1) comes before Tesco weekly (index 0). Entries with no readable
// day close the list: an empty period start, 31/02/2025 and "not a day". Left out entirely are the
// "junk" element, slot "2" (not an object) and the period "Odd" (the number 5).
const std::vector<std::string> EVERYTHING = {
    "Feb/expense/0/0", "Feb/income/0/0", "Jan/expense/1/0", "Jan/joint/-/0", "Jan/expense/0/1",
    "Jan/expense/0/0", "Jan/joint/-/1", "Jan/income/0/0",
    // no day: stored latest first
    "Undated/income/0/0", "Feb/joint/-/0", "Jan/expense/0/3"};

const SearchCase CASES[] = {
    {"no filters: newest day first, one day's later entry first", "{}", EVERYTHING, 120.24},
    {"null and empty filters filter nothing",
     R"({"text": "", "category": null, "card": null, "min_amount": null, "from": null,
         "limit": null, "kind": null})",
     EVERYTHING, 120.24},
    {"text in any case, in reasons of every kind", R"({"text": "tesco"})",
     {"Feb/expense/0/0", "Jan/expense/0/0", "Jan/joint/-/1"}, 103.25},
    {"text beyond ASCII folds both ways", R"({"text": "caf\u00c9 CR\u00c8ME"})",
     {"Jan/expense/0/1"}, 12.0},
    {"text in notes", R"({"text": "\u00e9mile"})", {"Jan/expense/0/1"}, 12.0},
    {"text in a budget category", R"({"text": "groceries"})",
     {"Jan/expense/1/0", "Jan/expense/0/0", "Jan/joint/-/1"}, 105.74},
    {"text in an income's description", R"json({"text": "JOINT (food"})json", {"Feb/income/0/0"}, -20.0},
    {"text in a card's name", R"({"text": "amex"})", {"Jan/expense/0/3"}, 30.0},
    {"text found nowhere", R"({"text": "zzz"})", {}, 0.0},
    {"category exactly, expenses only for an expense category", R"({"category": "FOOD"})",
     {"Feb/expense/0/0", "Jan/expense/1/0", "Jan/expense/0/0"}, 57.99},
    {"an expense without a category is MISC", R"({"category": "MISC"})", {"Jan/expense/0/1"},
     12.0},
    {"a joint category", R"({"category": "Food"})", {"Jan/joint/-/1", "Feb/joint/-/0"}, 75.25},
    {"budget category", R"({"budget_category": "GROCERIES"})",
     {"Jan/expense/1/0", "Jan/expense/0/0"}, 50.49},
    {"card", R"({"card": "Visa"})", {"Feb/expense/0/0", "Jan/expense/0/0"}, 48.0},
    {"incomes only: received counts against the total", R"({"kind": "income"})",
     {"Feb/income/0/0", "Jan/income/0/0", "Undated/income/0/0"}, -135.0},
    {"joint only", R"({"kind": "joint", "text": "t"})",
     {"Jan/joint/-/0", "Jan/joint/-/1", "Feb/joint/-/0"}, 155.25},
    {"amount range, both ends included", R"({"min_amount": 20, "max_amount": 55.25})",
     {"Feb/income/0/0", "Jan/expense/0/0", "Jan/joint/-/1", "Feb/joint/-/0", "Jan/expense/0/3"},
     125.75},
    {"an amount stored as text", R"({"min_amount": 12, "max_amount": 12.0})",
     {"Jan/expense/0/1"}, 12.0},
    {"day range, both ends included, undated left out",
     R"({"from": "2025-01-10", "to": "2025-01-20"})",
     {"Jan/expense/1/0", "Jan/joint/-/0", "Jan/expense/0/1", "Jan/expense/0/0"}, 142.49},
    {"an income counts on its period's first day", R"({"from": "2025-02-01"})",
     {"Feb/expense/0/0", "Feb/income/0/0"}, -12.5},
    {"a joint day in its own form", R"({"to": "2025-01-05"})",
     {"Jan/joint/-/1", "Jan/income/0/0"}, -44.75},
    {"filters together", R"({"text": "TESCO", "kind": "expense", "card": "Visa",
                             "from": "2025-01-01", "max_amount": 10})",
     {"Feb/expense/0/0"}, 7.5},
};

// Every case runs against the same written file, each as its own POST.
TEST(Search, FindsEntriesOfEveryPeriodAndMemberNewestFirst) {
  TestService s;
  s.write_raw(HOUSEHOLD);
  for (const SearchCase& c : CASES) {
    SCOPED_TRACE(c.name);
    Reply r = s.post("/api/search", c.body);
    // A failed status ends the whole test, since the checks below read fields that only a 200
    // answer has.
    ASSERT_EQ(r.status, 200) << r.body;
    json::object a = r.json().as_object();
    EXPECT_EQ(named(a.at("matches").as_array()), c.matches);
    // No case sets a limit, so count equals the number listed and truncated must be false.
    EXPECT_EQ(a.at("count"), json::value(c.matches.size()));
    EXPECT_EQ(a.at("total"), json::value(c.total));
    EXPECT_EQ(a.at("truncated"), json::value(false));
    // What is listed adds up to the total, incomes taken away.
    double spent = 0, received = 0;
    // A match of kind income adds to received; expense and joint matches add to spent.
    for (const json::value& m : a.at("matches").as_array())
      (m.at("kind") == "income" ? received : spent) += m.at("amount").to_number<double>();
    // Compared within 1e-9 because the answer may add the amounts in a different order than this
    // loop.
    EXPECT_NEAR(a.at("spent").to_number<double>(), spent, 1e-9);
    EXPECT_NEAR(a.at("received").to_number<double>(), received, 1e-9);
  }
}

TEST(Search, AMatchSaysWhereItIsAndCarriesItsEntry) {
  TestService s;
  s.write_raw(HOUSEHOLD);
  // The text "e" occurs in every entry this test looks up, so each appears here as a full match.
  Reply r = s.post("/api/search", R"({"text": "e"})");
  ASSERT_EQ(r.status, 200) << r.body;
  json::value answer = r.json();
  const json::array& matches = answer.at("matches").as_array();
  // Finds a match by its name; the names are rebuilt on every call from the same matches array.
  auto find = [&](const std::string& name) {
    std::vector<std::string> names = named(matches);
    auto it = std::find(names.begin(), names.end(), name);
    EXPECT_NE(it, names.end()) << name;
    // A missing name records a failure and gives a null value, so the comparisons that follow fail
    // as well.
    return it == names.end() ? json::value() : matches[it - names.begin()];
  };
  // An expense match holds the day as YYYY-MM-DD, its reason as text, the amount "12" as the
  // number 12.0 and an empty category as MISC; entry holds the stored element unchanged.
  EXPECT_EQ(find("Jan/expense/0/1"), J(R"({
    "period": "Jan", "kind": "expense", "member": "0", "index": 1, "date": "2025-01-10",
    "text": "Caf\u00e9 Cr\u00e8me", "amount": 12.0, "category": "MISC",
    "entry": {"category": "", "reason": "Caf\u00e9 Cr\u00e8me", "amount": "12",
              "notes": "with \u00c9MILE", "date": "2025-01-10", "budget_category": "",
              "paid_with_card": ""}})"));
  // A joint match has no member key, and its day 5/1/2025 is read day first as 2025-01-05.
  EXPECT_EQ(find("Jan/joint/-/1"), J(R"({
    "period": "Jan", "kind": "joint", "index": 1, "date": "2025-01-05",
    "text": "Groceries at Tesco", "amount": 55.25, "category": "Food",
    "entry": {"date": "5/1/2025", "category": "Food", "reason": "Groceries at Tesco",
              "amount": 55.25}})"));
  // An income match takes its period's first day, uses its description as text and has a null
  // category.
  EXPECT_EQ(find("Feb/income/0/0"), J(R"json({
    "period": "Feb", "kind": "income", "member": "0", "index": 0, "date": "2025-02-01",
    "text": "Transfer from joint (Food)", "amount": 20.0, "category": null,
    "entry": {"description": "Transfer from joint (Food)", "amount": 20,
              "allocated_to": "Available budget"}})json"));
  // The match is still listed among the undated ones; only its date is null.
  EXPECT_TRUE(find("Feb/joint/-/0").at("date").is_null()) << "31 February is no day";
}

// count, total and truncated describe all 11 matches whatever the limit; only the listed matches
// are cut down to the first ones of EVERYTHING's order.
TEST(Search, ALimitListsTheNewestButCountsAndTotalsEveryMatch) {
  TestService s;
  s.write_raw(HOUSEHOLD);
  const struct {
    const char* body;
    std::size_t listed;
    bool truncated;
  } cases[] = {
      {R"({"limit": 2})", 2, true},
      {R"({"limit": 0})", 0, true},
      {R"({"limit": 11})", 11, false},
      {R"({"limit": 1e3})", 11, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    json::object a = s.post("/api/search", c.body).json().as_object();
    // The expected list is the first listed names of the full order.
    std::vector<std::string> first(EVERYTHING.begin(),
                                   EVERYTHING.begin() + static_cast<std::ptrdiff_t>(c.listed));
    EXPECT_EQ(named(a.at("matches").as_array()), first);
    EXPECT_EQ(a.at("count"), 11);
    EXPECT_EQ(a.at("total"), 120.24);
    // truncated is true exactly when fewer than the 11 matches are listed. Limit 0 lists none and
    // is truncated, limit 11 lists all and is not, and 1e3, a whole number written as a double, is
    // accepted.
    EXPECT_EQ(a.at("truncated"), c.truncated);
  }
}

// Each body is refused with 400 and its message. Filters are checked by type, so the text "5" as
// min_amount and the number 20250101 as to both fail. A day must be a real one in YYYY-MM-DD, so
// 2025-02-30 fails. A range whose low end is above its high end fails, and a limit must be a whole
// number from 0.
TEST(Search, RefusesFiltersItCannotUse) {
  const struct {
    const char* body;
    const char* error;
  } cases[] = {
      {"[]", "Search with an object of filters."},
      {R"("tesco")", "Search with an object of filters."},
      {R"({"text": 5})", "The search text must be text."},
      {R"({"text": ["a"]})", "The search text must be text."},
      {R"({"category": 1})", "Choose a category by its name."},
      {R"({"budget_category": []})", "Choose a budget category by its name."},
      {R"({"card": true})", "Choose a card by its name."},
      {R"({"kind": "expenses"})", "Choose a kind: expense, income or joint."},
      {R"({"kind": 0})", "Choose a kind: expense, income or joint."},
      {R"({"min_amount": "5"})", "The smallest amount must be a number."},
      {R"({"max_amount": true})", "The largest amount must be a number."},
      {R"({"min_amount": 10, "max_amount": 9.99})", "The smallest amount is above the largest."},
      {R"({"from": "2025/01/01"})", "Give the first day as YYYY-MM-DD."},
      {R"({"from": "2025-02-30"})", "Give the first day as YYYY-MM-DD."},
      {R"({"to": 20250101})", "Give the last day as YYYY-MM-DD."},
      {R"({"to": "01/01/2025"})", "Give the last day as YYYY-MM-DD."},
      {R"({"from": "2025-01-02", "to": "2025-01-01"})", "The first day is after the last day."},
      {R"({"limit": -1})", "Give how many matches to list as a whole number from 0."},
      {R"({"limit": 1.5})", "Give how many matches to list as a whole number from 0."},
      {R"({"limit": "10"})", "Give how many matches to list as a whole number from 0."},
  };
  TestService s;
  s.write_raw(HOUSEHOLD);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    fixture::expect_refusal(s.post("/api/search", c.body), 400, c.error);
  }
}

TEST(Search, ReadsOnly) {
  TestService s;
  s.write_raw(HOUSEHOLD);
  // The stored bytes from before any search, to show that neither an answered search nor a refused
  // one rewrites the file.
  std::string bytes = *s.raw();
  EXPECT_EQ(s.post("/api/search", R"({"text": "tesco"})").status, 200);
  EXPECT_EQ(s.post("/api/search", R"({"text": 5})").status, 400);
  EXPECT_EQ(*s.raw(), bytes);
  EXPECT_EQ(s.get("/api/view").json().at("journal"), J(R"({"undo": null, "redo": null})"))
      << "a search is no step to undo";

  // A service with no file answers an empty search with empty matches and zero counts and totals.
  TestService empty;
  fixture::expect_answer(empty.post("/api/search", "{}"), 200,
                         J(R"({"matches": [], "count": 0, "total": 0.0, "spent": 0.0,
                               "received": 0.0, "truncated": false})"));
  EXPECT_FALSE(empty.raw().has_value()) << "no file is made";
}

}  // namespace
