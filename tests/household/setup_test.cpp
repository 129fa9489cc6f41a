/*
 * Tests how /api/setup and /api/config/update rewrite the stored household and the process-wide
 * joint, personal and savings lists the service holds. A test usually loads lists from a document
 * through a GET of /api/meta, posts a body, then compares the whole stored file with expect_file
 * and the lists with lists_of. Setup replaces the profiles with one built from the body and keeps
 * the other top-level keys. Config update replaces only the list keys it is given. When either
 * call fails, the file bytes and the lists must stay as they were.
 */
#include <gtest/gtest.h>

#include "support/household_fixture.h"

using namespace fixture;

namespace {

// Builds a config holding the three lists; each argument is stored as given, so null or text can
// stand where a list would.
json::object config(json::value joint, json::value personal, json::value savings) {
  return {
      {"joint_categories", joint}, {"personal_categories", personal}, {"savings_types", savings}};
}

// The process-wide lists as the service holds them.
json::array lists_of(TestService& ts) {
  // The lists come back in the order config() takes them: joint, personal, savings.
  return {ts.store().joint_categories(), ts.store().personal_categories(),
          ts.store().savings_types()};
}

// Loads doc once so that the process-wide lists hold its config.
void load_lists_from(TestService& ts, const json::object& doc) {
  ts.write_doc(doc);
  // Reading the file through the service is what loads its lists; a failed status ends only this
  // helper, as a fatal failure.
  ASSERT_EQ(ts.get("/api/meta").status, 200);
}

json::object old_lists() {
  return household({{"config", config(J(R"(["oldJ"])"), J(R"(["oldP"])"), J(R"(["oldS"])"))}});
}

TEST(Setup, EmptyBodyStartsOneEmptyProfileWithDefaultsAndEmptyLists) {
  TestService ts;
  // Old lists are loaded and then the file is removed, so setup starts with no file while the
  // service still holds oldJ, oldP and oldS.
  load_lists_from(ts, old_lists());
  std::remove(ts.data_file().c_str());

  expect_ok(ts.post_json("/api/setup", json::object()));

  // The stored file is the default household with setup_done true and one profile with an empty
  // name.
  expect_file(ts,
              with(default_data(), {{"setup_done", true}, {"profiles", json::array{profile("")}}}));
  // All three lists end up empty, so setup replaces the old lists rather than keeping them.
  EXPECT_EQ(lists_of(ts), J("[[], [], []]"));
  // The default currency's symbol is written escaped.
  EXPECT_NE(ts.raw()->find(R"("symbol": "\u00a3")"), std::string::npos);
}

TEST(Setup, RepeatedSetupReplacesProfilesAndKeepsEverythingElseInPlace) {
  TestService ts;
  json::object before = {
      {"page_top", 1},
      {"config", J(R"({"savings_types": ["oldS"], "page_cfg": 1, "joint_categories": ["oldJ"]})")},
      {"periods",
       json::object{{"P", period("P", {{"profiles", json::object{{"0", slot()}, {"1", slot()}}}})},
                    {"Q", period("Q", {{"locked", true}})}}},
      {"current_period", "Q"},
      {"user_name", "Old"},
      {"setup_done", true},
      {"currency", J(R"({"code": "EUR", "symbol": "\u20ac", "name": "Euro"})")},
      {"bill_reminders", J(R"([{"name": "Water", "due_day": 3, "amount": 20.0, "category": ""}])")},
      {"goals", J(R"([{"name": "Car", "target": 100.0, "current": 0.0, "deadline": ""}])")},
      {"profiles",
       json::array{profile("Old", {{"debts", J(R"([{"name": "D"}])")}}), profile("Other")}},
      {"active_profile", 1},
      {"mortgage", J(R"({"current_balance": 5.0})")},
  };
  // before has keys setup must leave alone (periods, goals, mortgage, an unknown page_top), an old
  // profile list with active_profile 1, and a config with an unknown page_cfg key.
  ts.write_doc(before);
  // The body mixes forms: wage as text, one core expense amount as text, and extra keys in
  // currency and in a card.
  json::value body = J(R"({
    "user_name": "Sam", "currency": {"code": "USD", "symbol": "$", "name": "Dollar", "x": 1},
    "wage": "2500.50",
    "core_expenses": [{"name": "Rent", "amount": 900}, {"name": "Gym", "amount": "30"}],
    "cards_debts": {"debts": [{"name": "Loan", "current_balance": 1000}],
                    "cards": [{"name": "Visa", "balance": 50.5, "x": null}]},
    "categories": {"joint": ["Bills", "Food"], "personal": ["Fun"], "savings": ["Emergency"]}})");

  expect_ok(ts.post_json("/api/setup", body));

  const json::object& b = body.as_object();
  // Wage "2500.50" becomes the number 2500.5, while core_expenses, debts, cards and currency are
  // kept as received, extra keys included. The profiles become a single profile named after
  // user_name, and active_profile goes back to 0. In config, savings_types and joint_categories
  // change where they stand, page_cfg stays, and personal_categories, absent before, is added.
  json::object want = with(
      before,
      {
          {"config",
           J(R"({"savings_types": ["Emergency"], "page_cfg": 1, "joint_categories": ["Bills", "Food"],
                       "personal_categories": ["Fun"]})")},
          {"user_name", "Sam"},
          {"currency", b.at("currency")},
          {"profiles", json::array{profile("Sam", {{"global_wage", 2500.5},
                                                   {"global_core_expenses", b.at("core_expenses")},
                                                   {"debts", b.at("cards_debts").at("debts")},
                                                   {"cards", b.at("cards_debts").at("cards")}})}},
          {"active_profile", 0},
      });
  expect_file(ts, want);
  // The lists follow the body's categories: joint, personal and savings feed joint_categories,
  // personal_categories and savings_types.
  EXPECT_EQ(lists_of(ts), J(R"([["Bills", "Food"], ["Fun"], ["Emergency"]])"));
}

// Defaults apply only to absent keys; present values are stored as received.
TEST(Setup, StoresPresentFieldsAsReceived) {
  struct Case {
    const char* body;
    json::object top;      // changed top-level keys
    json::object profile;  // changed profile keys
  };
  // A wage text that does not parse, such as "1,200", leaves the profile as profile("") has it. In
  // categories, null and the text "S" are stored as given, while the absent personal list is
  // stored as an empty array.
  const Case cases[] = {
      {R"({"user_name": null})", {{"user_name", nullptr}}, {{"name", nullptr}}},
      {R"({"currency": "EUR"})", {{"currency", "EUR"}}, {}},
      {R"({"wage": "12.5"})", {}, {{"global_wage", 12.5}}},
      {R"({"wage": "1,200"})", {}, {}},
      {R"({"core_expenses": null})", {}, {{"global_core_expenses", nullptr}}},
      {R"({"cards_debts": {"debts": [{"name": "Loan"}]}})",
       {},
       {{"debts", J(R"([{"name": "Loan"}])")}}},
      {R"({"cards_debts": {"cards": null}})", {}, {{"cards", nullptr}}},
      {R"({"categories": {"joint": null, "savings": "S"}})",
       {{"config", config(nullptr, json::array(), "S")}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Each case gets a fresh service with no file, so it starts from default_data().
    TestService ts;
    expect_ok(ts.post("/api/setup", c.body));
    json::object want = with(
        default_data(), {{"setup_done", true}, {"profiles", json::array{profile("", c.profile)}}});
    expect_file(ts, with(want, c.top));
  }
}

TEST(Setup, NonObjectBodyOrMemberFailsWithNothingWrittenAndListsKept) {
  TestService ts;
  load_lists_from(ts, old_lists());
  // The file is rewritten compactly and its bytes kept; a failing call must leave exactly these
  // bytes.
  std::string before = write_compact(ts, old_lists());
  // The last body has valid categories ahead of a cards_debts that is not an object. The lists
  // must still be the old ones, so nothing from that body takes effect when setup fails.
  for (const char* body :
       {"null", "[]", R"(["user_name"])", R"("x")", "5", "true", R"({"cards_debts": null})",
        R"({"cards_debts": []})", R"({"cards_debts": "debts"})", R"({"categories": null})",
        R"({"categories": ["joint"]})", R"({"categories": {"joint": ["J"]}, "cards_debts": 0})"}) {
    SCOPED_TRACE(body);
    // Every body here fails with 500, whether the body itself or its cards_debts or categories
    // member is not an object.
    EXPECT_EQ(ts.post("/api/setup", body).status, 500);
    EXPECT_EQ(*ts.raw(), before);
    EXPECT_EQ(lists_of(ts), J(R"([["oldJ"], ["oldP"], ["oldS"]])"));
  }
}

TEST(Settings, ReplacesOnlyTheGivenKeysInPlaceAndSetsTheirLists) {
  struct Case {
    const char* body;
    json::object config;  // the stored config afterwards
    const char* lists;    // the process-wide lists afterwards
    json::value user_name;
  };
  // Stored config: savings first, an unknown key, no personal list.
  const json::object stored =
      J(R"({"savings_types": ["S"], "page": 1, "joint_categories": ["J"]})").as_object();
  // Given list keys change where they stand, and personal_categories, absent from the stored
  // config, is added after the others. A null list is stored as null and held as null; an absent
  // one is held as []. The unknown page key stays. A user_name alone changes only the document's
  // user_name, and {} changes nothing.
  const Case cases[] = {
      {R"({"savings_types": ["T1", "T2"]})",
       J(R"({"savings_types": ["T1", "T2"], "page": 1, "joint_categories": ["J"]})").as_object(),
       R"([["J"], [], ["T1", "T2"]])", "Alex"},
      {R"({"joint_categories": null, "personal_categories": ["P"], "savings_types": []})",
       J(R"({"savings_types": [], "page": 1, "joint_categories": null, "personal_categories": ["P"]})")
           .as_object(),
       R"([null, ["P"], []])", "Alex"},
      {R"({"user_name": "New"})", stored, R"([["J"], [], ["S"]])", "New"},
      {R"({"user_name": null})", stored, R"([["J"], [], ["S"]])", nullptr},
      {"{}", stored, R"([["J"], [], ["S"]])", "Alex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    TestService ts;
    json::object doc = household({{"user_name", "Alex"}, {"config", stored}});
    load_lists_from(ts, doc);
    write_compact(ts, doc);

    // Each case starts from doc with its lists already loaded into the service.
    expect_ok(ts.post("/api/config/update", c.body));

    // The profile keeps its name: only the document's user_name changes.
    expect_file(ts, with(doc, {{"config", c.config}, {"user_name", c.user_name}}));
    EXPECT_EQ(lists_of(ts), J(c.lists));
  }
}

// A body that is not an object is looked into for the key names: an array by
// its elements, a text by its substrings.
TEST(Settings, NonObjectBodyFailsWhenItMentionsAKeyAndIsWrittenBackOtherwise) {
  // Null, a number and false fail outright. An array fails when one of its text elements names a
  // settings key, and a text fails when a key name appears inside it. A key inside an object
  // element, such as {"user_name": 1}, does not count. Bodies that name no key succeed and leave
  // the file as doc.
  const json::object doc = household({{"config", config(J(R"(["J"])"), J("[]"), J(R"(["S"])"))}});
  struct Case {
    const char* body;
    int status;
  };
  const Case cases[] = {
      {"null", 500},
      {"5", 500},
      {"false", 500},
      {R"(["joint_categories"])", 500},
      {R"(["other", "user_name"])", 500},
      {R"("my savings_types list")", 500},
      {R"("personal_categories")", 500},
      {"[]", 200},
      {R"(["other", 1, {"user_name": 1}])", 200},
      {R"("nothing to see")", 200},
      {R"("")", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    TestService ts;
    load_lists_from(ts, doc);
    std::string before = write_compact(ts, doc);
    Reply r = ts.post("/api/config/update", c.body);
    EXPECT_EQ(r.status, c.status);
    // On success the file is compared with doc by content; on failure its exact bytes must be
    // unchanged.
    if (c.status == 200) {
      expect_ok(r);
      expect_file(ts, doc);
    } else {
      EXPECT_EQ(*ts.raw(), before);
    }
    // The lists stay as loaded whether the call fails or succeeds.
    EXPECT_EQ(lists_of(ts), J(R"([["J"], [], ["S"]])"));
  }
}

TEST(Settings, NewListsReachNewPeriodsButNotExistingOnes) {
  TestService ts;
  // The existing period holds an allocation and a savings pot for the old lists.
  json::object existing = period("P", {{"joint_allocated", J(R"({"Bills": 10.0})")},
                                       {"profiles", J(R"({"0": {"savings": {"Old": 5.0}}})")}});
  json::object doc = household({{"config", config(J(R"(["Bills"])"), J("[]"), J(R"(["Old"])"))},
                                {"periods", json::object{{"P", existing}}},
                                {"current_period", "P"}});
  ts.write_doc(doc);

  expect_ok(ts.post("/api/config/update",
                    R"({"savings_types": ["T1", "T2"], "joint_categories": ["Food"]})"));
  // A period made after the update takes its savings pots and joint allocations from the new
  // lists, each at 0.0, while P keeps its old Bills and Old entries.
  expect_answer(ts.post("/api/period/new", R"({"name": "N"})"), 200,
                J(R"({"ok": true, "name": "N"})"));

  json::object got = ts.doc().as_object();
  EXPECT_EQ(got.at("periods").at("P"), existing);
  EXPECT_EQ(got.at("periods").at("N").at("profiles").at("0").at("savings"),
            J(R"({"T1": 0.0, "T2": 0.0})"));
  EXPECT_EQ(got.at("periods").at("N").at("joint_allocated"), J(R"({"Food": 0.0})"));
}

}  // namespace
