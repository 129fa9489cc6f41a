/*
 * Tests the household service's period endpoints: creating and naming a period, selecting, locking
 * and deleting one by name, and updating the current period's notes. Each case starts a fresh
 * TestService, writes a household document built from the fixture helpers, posts a JSON body, then
 * compares the reply and the stored file against an expected document. The naming cases check that
 * two real calendar dates give a readable date-range name, that anything else falls back to the
 * body's name or the raw start, and that a taken name gains the first free numbered suffix. Every
 * failing case also checks that a 500 or 404 leaves the stored bytes exactly as they were.
 */
#include "household/periods.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "model/calendar.h"
#include "model/convert.h"
#include "support/household_fixture.h"

using namespace fixture;

namespace {

// The name that the valid dates 2025-03-05 and 2025-04-04 produce: day, English month name and
// year for each date, joined by the separator. Several cases share it.
const char* const DATE_NAME = "5 March 2025 \xE2\x86\x92 4 April 2025";

// Builds a config whose joint and savings lists are parsed from the given JSON text. The personal
// list is always empty, so only the joint and savings lists shape a new period.
json::object lists(const char* joint, const char* savings) {
  return {{"joint_categories", J(joint)},
          {"personal_categories", json::array()},
          {"savings_types", J(savings)}};
}

// Posts a new period and checks the answer carries the name.
void expect_new_period(TestService& ts, const std::string& body, const std::string& name) {
  // The whole reply object is compared, so an extra field or a status other than 200 fails the
  // check.
  expect_answer(ts.post("/api/period/new", body), 200, json::object{{"ok", true}, {"name", name}});
}

// ---------------------------------------------------------------- naming

struct NamingCase {
  // Raw JSON posted as the request body.
  const char* body;
  // Expected name, checked as the stored key, the period's name field and the current_period.
  const char* name;
};

// When both dates parse, the date name wins even over a given "name". Otherwise the name is the
// body's "name", or when there is none, the start as received, or the empty text when the start is
// absent too. One-digit months and days parse, and so does a start after the end. Days that do not
// exist fail, such as 29 February in 2023 or 1900, or 31 April. So do month 13, day 00, year 0000,
// other layouts, extra digits, a leading space and a time suffix.
const NamingCase NAMING[] = {
    {R"({"period_start": "2025-03-05", "period_end": "2025-04-04"})", DATE_NAME},
    {R"({"period_start": "2025-3-5", "period_end": "2025-4-04"})", DATE_NAME},
    {R"({"period_start": "2025-03-05", "period_end": "2025-04-04", "name": "Custom"})", DATE_NAME},
    {R"({"period_start": "2025-03-05", "period_end": "2025-04-04", "name": []})", DATE_NAME},
    {R"({"period_start": "2025-04-04", "period_end": "2025-03-05"})",
     "4 April 2025 \xE2\x86\x92 5 March 2025"},
    {R"({"period_start": "2025-12-31", "period_end": "2026-01-01"})",
     "31 December 2025 \xE2\x86\x92 1 January 2026"},
    {R"({"period_start": "2024-02-29", "period_end": "2000-02-29"})",
     "29 February 2024 \xE2\x86\x92 29 February 2000"},
    {R"({"period_start": "2023-02-29", "period_end": "2023-03-29", "name": "Leap"})", "Leap"},
    {R"({"period_start": "1900-02-29", "period_end": "1900-03-29"})", "1900-02-29"},
    {R"({"period_start": "2025-04-31", "period_end": "2025-05-30"})", "2025-04-31"},
    {R"({"period_start": "2025-13-01", "period_end": "2026-01-01"})", "2025-13-01"},
    {R"({"period_start": "2025-03-00", "period_end": "2025-04-04"})", "2025-03-00"},
    {R"({"period_start": "0000-03-05", "period_end": "2025-04-04"})", "0000-03-05"},
    {R"({"period_start": "05/03/2025", "period_end": "2025-04-04", "name": "N"})", "N"},
    {R"({"period_start": "05/03/2025", "period_end": "04/04/2025"})", "05/03/2025"},
    {R"({"period_start": "25-03-05", "period_end": "2025-04-04"})", "25-03-05"},
    {R"({"period_start": "02025-03-05", "period_end": "2025-04-04"})", "02025-03-05"},
    {R"({"period_start": "2025-003-05", "period_end": "2025-04-04"})", "2025-003-05"},
    {R"({"period_start": " 2025-03-05", "period_end": "2025-04-04"})", " 2025-03-05"},
    {R"({"period_start": "2025-03-05T00:00", "period_end": "2025-04-04"})", "2025-03-05T00:00"},
    {R"({"period_start": "2025-03-05", "period_end": "2025-04-04x", "name": "Bad end"})",
     "Bad end"},
    {R"({"period_start": "2025-03-05"})", "2025-03-05"},
    {R"({"period_end": "2025-04-04"})", ""},
    {R"({"period_start": 20250305, "period_end": "2025-04-04", "name": "Num"})", "Num"},
    {R"({"name": "Just a name"})", "Just a name"},
};

// Each case gets its own service, so exactly one period exists afterwards and it must be the
// current one.
TEST(PeriodNaming, DatesThatExistGiveTheDateNameAnythingElseTheFallback) {
  for (const NamingCase& c : NAMING) {
    SCOPED_TRACE(c.body);
    TestService ts;
    ts.write_doc(household());
    expect_new_period(ts, c.body, c.name);
    json::object got = ts.doc().as_object();
    const json::object& periods = got.at("periods").as_object();
    ASSERT_EQ(periods.size(), 1u);
    EXPECT_EQ(periods.begin()->key(), c.name);
    // The body is parsed again so that each stored date can be checked against the value that was
    // sent.
    json::object body = J(c.body).as_object();
    const json::object& p = periods.begin()->value().as_object();
    EXPECT_EQ(p.at("name"), c.name);
    // The dates are kept as received, also when they did not parse.
    EXPECT_EQ(p.at("period_start"), body.contains("period_start") ? body.at("period_start") : "");
    EXPECT_EQ(p.at("period_end"), body.contains("period_end") ? body.at("period_end") : "");
    EXPECT_EQ(got.at("current_period"), c.name);
  }
}

// Calls name_from_dates directly for all twelve months. The start is zero-padded but the end is
// not; for m = 3 that gives "2025-03-01" and "2025-3-28", so both layouts must parse.
TEST(PeriodNaming, EveryMonthHasItsEnglishName) {
  const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                          "July",    "August",   "September", "October", "November", "December"};
  for (int m = 1; m <= 12; ++m) {
    std::string start = "2025-" + std::string(m < 10 ? "0" : "") + std::to_string(m) + "-01";
    std::string end = "2025-" + std::to_string(m) + "-28";
    // The result is tested for presence before it is read, as the call yields nothing for dates
    // that do not parse.
    auto name = name_from_dates(json::value(start), json::value(end));
    ASSERT_TRUE(name) << start;
    EXPECT_EQ(*name, "1 " + std::string(months[m - 1]) + " 2025 \xE2\x86\x92 28 " + months[m - 1] +
                         " 2025");
  }
}

// Suffixes start at " (2)" and take the lowest number that is free, not one past the highest.
TEST(PeriodNaming, TakenNamesGetTheFirstFreeNumberedSuffix) {
  TestService ts;
  ts.write_doc(household());
  const std::string dates = R"({"period_start": "2025-03-05", "period_end": "2025-04-04"})";
  expect_new_period(ts, dates, DATE_NAME);
  expect_new_period(ts, dates, std::string(DATE_NAME) + " (2)");
  expect_new_period(ts, dates, std::string(DATE_NAME) + " (3)");

  // Deleting the " (2)" period frees that number, so the next identical request takes it again
  // rather than " (4)".
  json::object del{{"name", std::string(DATE_NAME) + " (2)"}};
  expect_ok(ts.post_json("/api/period/delete", del));
  expect_new_period(ts, dates, std::string(DATE_NAME) + " (2)");

  // Only "X (2)" taken: a new X is X.
  expect_new_period(ts, R"j({"name": "X (2)"})j", "X (2)");
  // "X" itself is still free even though "X (2)" is taken, so the plain name comes first.
  expect_new_period(ts, R"({"name": "X"})", "X");
  // Now "X" and "X (2)" are both taken, so the first free number is 3.
  expect_new_period(ts, R"({"name": "X"})", "X (3)");
}

// Without dates or a name the period is named with the empty text, which the
// current-period lookup treats as no current period.
TEST(PeriodNaming, EmptyNameIsStoredAndNotCurrent) {
  TestService ts;
  ts.write_doc(household());
  // An empty body has no dates and no name, so the name is the empty text; later ones become "
  // (2)" and " (3)".
  expect_new_period(ts, "{}", "");
  expect_new_period(ts, "{}", " (2)");
  expect_new_period(ts, "{}", " (3)");
  // current_period is forced back to the empty text, since each creation moved it to the newest
  // period.
  ts.write_doc(with(ts.doc().as_object(), {{"current_period", ""}}));
  std::string before = *ts.raw();
  expect_ok(ts.post("/api/notes/update", R"({"notes": "x"})"));
  // The notes update must write nothing at all, so the raw file is compared byte for byte.
  EXPECT_EQ(*ts.raw(), before);
}

// A fallback name that is not text is used in its JSON form throughout, so
// the period it names stays current.
TEST(PeriodNaming, NonTextFallbackNameIsUsedAsItsJsonText) {
  // The first, third and fourth cases fall back to the name. The second has no name, so it falls
  // back to a null start, which gives "null".
  const std::pair<const char*, const char*> cases[] = {
      {R"({"name": 5})", "5"},
      {R"({"period_start": null})", "null"},
      {R"({"name": 1.5})", "1.5"},
      {R"({"name": true})", "true"},
  };
  for (const auto& [body, name] : cases) {
    SCOPED_TRACE(body);
    TestService ts;
    ts.write_doc(household());
    expect_new_period(ts, body, name);
    // The notes update reaching the period proves that current_period holds exactly the key the
    // period is stored under.
    expect_ok(ts.post("/api/notes/update", R"({"notes": "found"})"));
    json::object got = ts.doc().as_object();
    EXPECT_EQ(got.at("current_period"), name);
    EXPECT_EQ(got.at("periods").at(name).at("name"), name);
    EXPECT_EQ(got.at("periods").at(name).at("notes"), "found");
  }
}

// ---------------------------------------------------------------- new period

TEST(NewPeriod, BuildsTheActiveProfilesSlotFromItsTemplatesDebtsCardsAndTheLists) {
  // Profile Y is at index 1 and is the active one, so its slot is keyed "1". X's data must not
  // appear anywhere.
  TestService ts;
  json::object y = profile(
      "Y", {{"global_wage", 999.0},
            {"global_core_expenses", J(R"([{"name": "Rent", "amount": 900.0, "page": 1}])")},
            {"personal_budget_categories",
             J(R"([{"name": "FOOD", "allocated": 200.0, "warn_pct": 80}])")},
            {"debts", J(R"([{"name": "Loan", "current_balance": 100}, {"name": "Car"},
                            {"name": "Loan", "current_balance": "250.5"}])")},
            {"cards", J(R"([{"name": "Visa", "balance": 50.5}, {"name": 5, "balance": true}])")}});
  // An existing period A stays in the expected file untouched; only the new period is added and
  // current_period moves to it.
  json::object doc =
      household({{"profiles", json::array{profile("X"), y}},
                 {"active_profile", 1},
                 {"config", lists(R"(["Bills", "Food", "Bills"])", R"(["Rainy", "Holiday"])")},
                 {"periods", json::object{{"A", period("A")}}},
                 {"current_period", "A"}});
  ts.write_doc(doc);
  // Timestamps taken before and after the request bracket the "created" value. Plain text
  // comparison is enough, as the fixed-width fields order the same way as time.
  std::string t0 = now_timestamp_form();
  expect_new_period(
      ts, R"({"period_start": "2025-03-05", "period_end": "2025-04-04", "wage": "1500.25"})",
      DATE_NAME);
  std::string t1 = now_timestamp_form();

  json::object got = ts.doc().as_object();
  json::value created = got.at("periods").at(DATE_NAME).at("created");
  ASSERT_TRUE(created.is_string());
  std::string when(created.get_string());
  // "created" is a local date and time to the second, with an optional six-digit fraction.
  EXPECT_TRUE(std::regex_match(when, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{6})?)")))
      << when;
  EXPECT_LE(t0, when);
  EXPECT_LE(when, t1);

  // The body's wage "1500.25" is converted to a number and wins over global_wage 999. The
  // templates are copied as they are, and each savings type starts at 0.0. For debts, a repeated
  // name keeps its first position but takes the later balance, so "Loan" is 250.5 from the text
  // "250.5". A debt without a balance gives 0.0. The card named 5 is keyed "5" and its balance
  // true becomes 1.0.
  json::object slot_y = slot({
      {"wage", 1500.25},
      {"core_expenses", y.at("global_core_expenses")},
      {"savings", J(R"({"Rainy": 0.0, "Holiday": 0.0})")},
      {"debt_snapshots", J(R"({"Loan": 250.5, "Car": 0.0})")},
      {"card_snapshots", J(R"({"Visa": 50.5, "5": 1.0})")},
      {"budget_categories", y.at("personal_budget_categories")},
  });
  // The repeated "Bills" gives a single key. Every joint category starts at 0.0 allocated and a
  // 50.0 share.
  json::object want_period{
      {"name", DATE_NAME},
      {"period_start", "2025-03-05"},
      {"period_end", "2025-04-04"},
      {"created", created},
      {"locked", false},
      {"notes", ""},
      {"joint_allocated", J(R"({"Bills": 0.0, "Food": 0.0})")},
      {"joint_share_pct", J(R"({"Bills": 50.0, "Food": 50.0})")},
      {"joint_transactions", json::array()},
      {"joint_leftover", 0.0},
      {"transfers", json::array()},
      {"profiles", json::object{{"1", slot_y}}},
  };
  json::object periods = doc.at("periods").as_object();
  periods[DATE_NAME] = want_period;
  expect_file(ts, with(doc, {{"periods", periods}, {"current_period", DATE_NAME}}));
  EXPECT_NE(ts.raw()->find("5 March 2025 \\u2192 4 April 2025"), std::string::npos);
}

// With no profile the slot sits under "0" and holds only the wage, 7 converted to 7.0. An empty
// joint list gives an empty joint_allocated.
TEST(NewPeriod, WithoutAProfileTheSlotUnderZeroHoldsOnlyTheWage) {
  TestService ts;
  ts.write_doc(with(default_data(), {{"config", lists(R"([])", R"([])")}}));
  expect_new_period(ts, R"({"name": "P", "wage": 7})", "P");
  json::object got = ts.doc().as_object();
  EXPECT_EQ(got.at("periods").at("P").at("profiles"), (json::object{{"0", slot({{"wage", 7.0}})}}));
  EXPECT_EQ(got.at("periods").at("P").at("joint_allocated"), json::object());
}

// A locked current period does not block creating a new one, and the new period still becomes
// current.
TEST(NewPeriod, IsCreatedWhileTheCurrentPeriodIsLocked) {
  TestService ts;
  ts.write_doc(household({{"periods", json::object{{"A", period("A", {{"locked", true}})}}},
                          {"current_period", "A"}}));
  expect_new_period(ts, R"({"name": "B"})", "B");
  EXPECT_EQ(ts.doc().at("current_period"), "B");
}

// A category list held as a text or an object still gives keys: its
// characters or its keys.
TEST(NewPeriod, CategoryListsThatAreTextOrObjectGiveTheirCharactersOrKeys) {
  TestService ts;
  // The joint list is a two-character text and the savings list is an object with keys x and y.
  ts.write_doc(household({{"config", lists(R"("A\u00e9")", R"({"x": 1, "y": 2})")}}));
  expect_new_period(ts, R"({"name": "P"})", "P");
  json::object got = ts.doc().as_object();
  // The accented letter is one key, so the text is split by character, not by byte.
  EXPECT_EQ(got.at("periods").at("P").at("joint_allocated"), J(R"({"A": 0.0, "\u00e9": 0.0})"));
  EXPECT_EQ(got.at("periods").at("P").at("profiles").at("0").at("savings"),
            J(R"({"x": 0.0, "y": 0.0})"));
}

// Each case breaks one thing in an otherwise valid household or body and expects 500 with the file
// unchanged. The fallback-name cases fail only because the start does not parse; an array name
// beside valid dates is fine, as an earlier table shows.
TEST(NewPeriod, UnusableBodyProfileOrListFailsWithNothingWritten) {
  const char* const dates = R"({"period_start": "2025-03-05", "period_end": "2025-04-04"})";
  using Change = std::function<void(json::object&)>;
  // Builds a change that replaces one key of the first profile with the given JSON.
  auto prof = [](const char* key, const char* value) -> Change {
    return [=](json::object& d) { d["profiles"].as_array()[0].as_object()[key] = J(value); };
  };
  // Builds a change that replaces one entry of the config with the given JSON.
  auto cfg = [](const char* key, const char* value) -> Change {
    return [=](json::object& d) { d["config"].as_object()[key] = J(value); };
  };
  struct Case {
    const char* what;
    const char* body;
    Change change;
  };
  const Case cases[] = {
      {"null body", "null", {}},
      {"array body", "[]", {}},
      {"text body", R"("x")", {}},
      {"array fallback name", R"({"period_start": "bad", "name": []})", {}},
      {"object fallback name", R"({"period_start": "bad", "name": {"a": 1}})", {}},
      {"array start without name", R"({"period_start": []})", {}},
      {"active_profile text", dates, [](json::object& d) { d["active_profile"] = "x"; }},
      {"active_profile null", dates, [](json::object& d) { d["active_profile"] = nullptr; }},
      {"core expenses null", dates, prof("global_core_expenses", "null")},
      {"core expenses object", dates, prof("global_core_expenses", "{}")},
      {"budget categories number", dates, prof("personal_budget_categories", "5")},
      {"debts text", dates, prof("debts", R"("x")")},
      {"debt without name", dates, prof("debts", R"([{"current_balance": 5}])")},
      {"card name array", dates, prof("cards", R"([{"name": "Visa"}, {"name": []}])")},
      {"debt not a record", dates, prof("debts", R"(["Loan"])")},
      {"core expense template not a record", dates, prof("global_core_expenses", R"(["Rent"])")},
      {"budget category template not a record", dates, prof("personal_budget_categories", "[5]")},
      {"joint list null", dates, cfg("joint_categories", "null")},
      {"joint list boolean", dates, cfg("joint_categories", "true")},
      {"joint list with an array entry", dates, cfg("joint_categories", R"(["A", []])")},
      {"savings list number", dates, cfg("savings_types", "3")},
      {"savings list with an object entry", dates, cfg("savings_types", R"([{"a": 1}])")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestService ts;
    json::object doc = household({{"config", lists(R"(["J"])", R"(["S"])")}});
    // An empty change leaves the valid household as it is, so only the body is at fault.
    if (c.change) c.change(doc);
    // write_compact's result is the exact bytes written, which the file must still hold after the
    // failure.
    std::string before = write_compact(ts, doc);
    EXPECT_EQ(ts.post("/api/period/new", c.body).status, 500);
    EXPECT_EQ(*ts.raw(), before);
  }
}

// ---------------------------------------------------------------- select, lock, delete, notes

// Periods P (current) and Q (locked).
json::object two_periods() {
  // Q is locked so that the lookups are shown to work on a locked period as well.
  return household(
      {{"periods", json::object{{"P", period("P")}, {"Q", period("Q", {{"locked", true}})}}},
       {"current_period", "P"}});
}

TEST(SelectPeriod, MakesTheNamedPeriodCurrent) {
  TestService ts;
  json::object doc = two_periods();
  write_compact(ts, doc);
  expect_ok(ts.post("/api/period/select", R"({"name": "Q"})"));
  expect_file(ts, with(doc, {{"current_period", "Q"}}));

  // Without a name it looks for the period named with the empty text.
  doc["periods"].as_object()[""] = period("");
  ts.write_doc(doc);
  expect_ok(ts.post("/api/period/select", "{}"));
  EXPECT_EQ(ts.doc().at("current_period"), "");
}

// The three operations that look a period up by name answer 404 for a name
// that is not a period's, and fail for a name that is an array or an object.
TEST(PeriodByName, UnknownNameIsNotFoundAndAnArrayOrObjectNameFails) {
  // The same ten bodies are sent to select, lock and delete.
  struct Case {
    const char* body;
    int status;
  };
  const Case cases[] = {
      {R"({"name": "R"})", 404},
      {R"({"name": "p"})", 404},
      {"{}", 404},
      {R"({"name": null})", 404},
      {R"({"name": 5})", 404},
      {R"({"name": true})", 404},
      {R"({"name": ["P"]})", 500},
      {R"({"name": {}})", 500},
      {"null", 500},
      {R"("P")", 500},
  };
  for (const char* path : {"/api/period/select", "/api/period/lock", "/api/period/delete"}) {
    for (const Case& c : cases) {
      // The lock without a name acts on the current period.
      if (std::string_view(path) == "/api/period/lock" && std::string_view(c.body) == "{}")
        continue;
      SCOPED_TRACE(std::string(path) + " " + c.body);
      TestService ts;
      std::string before = write_compact(ts, two_periods());
      Reply r = ts.post(path, c.body);
      if (c.status == 404)
        expect_refusal(r, 404, "Not found");
      else
        EXPECT_EQ(r.status, 500);
      EXPECT_EQ(*ts.raw(), before);
    }
  }
}

// The flag is stored exactly as received, so the text "yes" is kept as text. A missing flag sets
// true, and a missing name targets the current period.
TEST(LockPeriod, SetsTheFlagAsReceivedOnTheNamedOrCurrentPeriod) {
  struct Case {
    const char* body;
    const char* period;
    json::value locked;
  };
  const Case cases[] = {
      {"{}", "P", true},
      {R"({"locked": false})", "P", false},
      {R"({"name": "Q", "locked": false})", "Q", false},
      {R"({"name": "Q", "locked": "yes"})", "Q", "yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    TestService ts;
    json::object doc = two_periods();
    write_compact(ts, doc);
    expect_ok(ts.post("/api/period/lock", c.body));
    // Only the one period's flag differs in the expected document.
    doc["periods"].as_object()[c.period].as_object()["locked"] = c.locked;
    expect_file(ts, doc);
  }
}

TEST(LockPeriod, WithoutNameAndNoCurrentPeriodIsNotFound) {
  TestService ts;
  // With current_period null there is no current period for a nameless lock to act on.
  std::string before = write_compact(ts, with(two_periods(), {{"current_period", nullptr}}));
  expect_refusal(ts.post("/api/period/lock", "{}"), 404, "Not found");
  EXPECT_EQ(*ts.raw(), before);
}

// Periods A, B, C, D in stored order.
json::object four_periods(const char* current) {
  return household({{"periods", json::object{{"A", period("A")},
                                             {"B", period("B", {{"locked", true}})},
                                             {"C", period("C")},
                                             {"D", period("D")}}},
                    {"current_period", current}});
}

// When the current period is deleted, the first remaining period in stored order becomes current;
// otherwise current_period is untouched.
TEST(DeletePeriod, KeepsTheOrderAndMovesCurrentOnlyWhenTheCurrentOneGoes) {
  struct Case {
    const char* current;
    const char* deleted;
    json::value current_after;
  };
  const Case cases[] = {
      {"A", "A", "B"},  // the first remaining period in stored order
      {"C", "A", "C"},
      {"A", "B", "A"},  // a locked period goes like any other
      {"C", "C", "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " current, delete " + c.deleted);
    TestService ts;
    json::object doc = four_periods(c.current);
    ts.write_doc(doc);
    expect_ok(ts.post_json("/api/period/delete", json::object{{"name", c.deleted}}));
    json::object& periods = doc["periods"].as_object();
    // stable_erase keeps the order of the remaining keys, and the file comparison includes that
    // order.
    periods.stable_erase(c.deleted);
    expect_file(ts, with(doc, {{"current_period", c.current_after}}));
  }
}

TEST(DeletePeriod, DeletingTheLastPeriodLeavesNoneCurrent) {
  TestService ts;
  ts.write_doc(household({{"periods", json::object{{"P", period("P")}}}, {"current_period", "P"}}));
  expect_ok(ts.post("/api/period/delete", R"({"name": "P"})"));
  // After the only period goes, the file must equal the bare fixture household.
  expect_file(ts, household());
}

TEST(UpdateNotes, SetsTheCurrentPeriodsNotesAsReceivedEvenWhenLocked) {
  // Notes are stored as received: a missing key stores the empty text, null stays null and a
  // number stays a number. The locked flag on P does not block the update.
  const std::pair<const char*, json::value> cases[] = {
      {R"({"notes": "hello \u2192"})", "hello \xE2\x86\x92"},
      {"{}", ""},
      {R"({"notes": null})", nullptr},
      {R"({"notes": 5})", 5},
  };
  for (const auto& [body, notes] : cases) {
    SCOPED_TRACE(body);
    TestService ts;
    json::object doc = household(
        {{"periods", json::object{{"P", period("P", {{"locked", true}, {"notes", "old"}})}}},
         {"current_period", "P"}});
    write_compact(ts, doc);
    expect_ok(ts.post("/api/notes/update", body));
    doc["periods"].as_object()["P"].as_object()["notes"] = notes;
    expect_file(ts, doc);
  }
}

TEST(UpdateNotes, WithoutACurrentPeriodAnswersOkAndWritesNothingWhateverTheBody) {
  // current_period as null, as a name no period has, or as the empty text all mean there is no
  // current period.
  for (const char* current : {"null", R"("Gone")", R"("")"}) {
    TestService ts;
    std::string before = write_compact(ts, with(two_periods(), {{"current_period", J(current)}}));
    // One service takes all four bodies in turn, and the bytes are compared after each; the body
    // is not checked when there is no current period.
    for (const char* body : {R"({"notes": "x"})", "null", "[]", "5"}) {
      SCOPED_TRACE(std::string(current) + " " + body);
      expect_ok(ts.post("/api/notes/update", body));
      EXPECT_EQ(*ts.raw(), before);
    }
  }
}

// With a current period a non-object body fails and nothing is written.
TEST(UpdateNotes, NonObjectBodyWithACurrentPeriodFails) {
  TestService ts;
  std::string before = write_compact(ts, two_periods());
  for (const char* body : {"null", "[]", R"("x")"}) {
    SCOPED_TRACE(body);
    EXPECT_EQ(ts.post("/api/notes/update", body).status, 500);
    EXPECT_EQ(*ts.raw(), before);
  }
}

}  // namespace
