/*
 * Exercises the endpoints that change a profile's core-expense and budget-category templates and,
 * where they mirror, the same list in the current period's slot. Each test builds a household
 * document with tdoc, stores it in a TestService, posts one or more requests, then derives the
 * expected document by applying the same change to a copy and compares the whole stored file.
 * Period Q is never current, so any change to its copies shows up as a mismatch. Failure tests
 * instead require a 500 or 400 status and a raw file identical, byte for byte, to what was written
 * before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "support/household_fixture.h"

using namespace fixture;

namespace {

// Keys come in pairs: the profile's CORE_TEMPLATE mirrors into the slot's CORE_COPY, and
// CAT_TEMPLATE into CAT_COPY.
const char* const CORE_TEMPLATE = "global_core_expenses";
const char* const CORE_COPY = "core_expenses";
const char* const CAT_TEMPLATE = "personal_budget_categories";
const char* const CAT_COPY = "budget_categories";

// Takes json values rather than string and double so tests can store null names or text amounts,
// as in ce("Rent", "900").
json::object ce(const json::value& name, const json::value& amount) {
  return {{"name", name}, {"amount", amount}};
}

// The defaults, allocated 0.0 and warn_pct 80, match what the add endpoint stores when the body
// omits them, e.g. {"name": "bills"} becomes bc("BILLS", 0.0, 80).
json::object bc(const json::value& name, double allocated = 0.0, std::int64_t warn_pct = 80) {
  return {{"name", name}, {"allocated", allocated}, {"warn_pct", warn_pct}};
}

// Seed entries most tests start from; FOOD's name is already upper case, the form in which
// category add stores names.
const json::object RENT = ce("Rent", 900.0);
const json::object FOOD = bc("FOOD", 250.0, 75);

// One profile holding the templates; the current period P whose slot "0"
// holds the copies; a period Q, not current, with copies that nothing may touch.
json::object tdoc(const json::array& core, const json::array& cats,
                  std::optional<json::array> core_copy = {},
                  std::optional<json::array> cat_copy = {}) {
  // Q's copies use names no request mentions, so the whole-document comparison catches any write
  // that strays into a non-current period.
  json::object q =
      period("Q", {{"profiles", json::object{{"0", slot({{CORE_COPY, json::array{ce("Old", 1.0)}},
                                                         {CAT_COPY, json::array{bc("OLD")}}})}}}});
  // P's copies equal the templates unless a test passes its own, which lets template and copy
  // differ.
  json::object p =
      period("P", {{"profiles", json::object{{"0", slot({{CORE_COPY, core_copy.value_or(core)},
                                                         {CAT_COPY, cat_copy.value_or(cats)}})}}}});
  // No active_profile key is set; the tests expect the service then to act on profile 0 and slot
  // "0".
  return household(
      {{"profiles", json::array{profile("Alex", {{CORE_TEMPLATE, core}, {CAT_TEMPLATE, cats}})}},
       {"periods", json::object{{"P", p}, {"Q", q}}},
       {"current_period", "P"}});
}

// Returns a reference so a test can mutate its expected document in place; it always reads profile
// 0.
json::array& template_list(json::object& doc, const char* key) {
  return doc["profiles"].as_array()[0].as_object()[key].as_array();
}

// Always looks inside period P, the current period that tdoc sets.
json::object& slot_of(json::object& doc, const char* key = "0") {
  return doc["periods"].as_object()["P"].as_object()["profiles"].as_object()[key].as_object();
}

json::array& copy_list(json::object& doc, const char* key, const char* slot_key = "0") {
  return slot_of(doc, slot_key)[key].as_array();
}

// ---------------------------------------------------------------- where the operations act

using ListChange = std::function<void(json::array&)>;

// One endpoint and body, the lists it affects, and the change it must cause to a list whose first
// entry is RENT or FOOD.
struct TemplateOp {
  const char* path;
  const char* body;
  const char* template_key;
  const char* copy_key;
  ListChange change;
  bool mirrored;  // whether the current period's copy follows
};

// No body carries an index, so edit and delete act on position 0. Add sends the amount "30" as
// text yet expects 30.0, and sends "Fuel" yet expects "FUEL". Category delete is not mirrored: the
// current copy keeps its entries.
const TemplateOp OPERATIONS[] = {
    {"/api/core_expense/add", R"({"name": "Gym", "amount": "30"})", CORE_TEMPLATE, CORE_COPY,
     [](json::array& l) { l.push_back(ce("Gym", 30.0)); }, true},
    {"/api/core_expense/edit", R"({"name": "Rent2", "amount": 5})", CORE_TEMPLATE, CORE_COPY,
     [](json::array& l) { l[0] = ce("Rent2", 5.0); }, true},
    {"/api/core_expense/delete", "{}", CORE_TEMPLATE, CORE_COPY,
     [](json::array& l) { l.erase(l.begin()); }, true},
    {"/api/budget_category/add", R"({"name": "Fuel", "allocated": 40, "warn_pct": 90})",
     CAT_TEMPLATE, CAT_COPY, [](json::array& l) { l.push_back(bc("FUEL", 40.0, 90)); }, true},
    {"/api/budget_category/delete", R"({"name": "FOOD"})", CAT_TEMPLATE, CAT_COPY,
     [](json::array& l) { l.erase(l.begin()); }, false},
};

// How a document differs from tdoc, whether profile 0's template exists to change, and which
// slot's copy should follow.
struct Situation {
  const char* what;
  std::function<void(json::object&)> change;
  bool has_template;
  const char* slot_key;  // the slot whose copy follows, or nullptr
};

// Same copies as P's default slot, for placing them under keys other than "0".
json::object copies_slot() {
  return slot({{CORE_COPY, json::array{RENT}}, {CAT_COPY, json::array{FOOD}}});
}

// A locked period still mirrors; a null, dangling or slotless current period leaves only the
// template changed; a text active_profile "0" acts like 0.
const Situation SITUATIONS[] = {
    {"a current period", [](json::object&) {}, true, "0"},
    {"a locked current period",
     [](json::object& d) { d["periods"].as_object()["P"].as_object()["locked"] = true; }, true,
     "0"},
    {"no current period", [](json::object& d) { d["current_period"] = nullptr; }, true, nullptr},
    {"a current_period that names no period", [](json::object& d) { d["current_period"] = "Gone"; },
     true, nullptr},
    {"a current period without the active profile's slot",
     [](json::object& d) {
       // Only slot "1" remains, so the active profile has no slot, and slot "1" must stay
       // unchanged.
       d["periods"].as_object()["P"].as_object()["profiles"] = json::object{{"1", copies_slot()}};
     },
     true, nullptr},
    {"no profile at active_profile 5, a slot under \"5\"",
     [](json::object& d) {
       // Only one profile exists, so no template changes, yet the copy in slot "5" still follows
       // and the request succeeds.
       d["active_profile"] = 5;
       d["periods"].as_object()["P"].as_object()["profiles"].as_object()["5"] = copies_slot();
     },
     false, "5"},
    {"active_profile given as the text 0", [](json::object& d) { d["active_profile"] = "0"; }, true,
     "0"},
};

// Every operation is crossed with every situation on a fresh service; each pair must succeed.
TEST(TemplateOperations, ReachTheTemplateAndTheCurrentCopyWhereEachExists) {
  for (const TemplateOp& op : OPERATIONS) {
    for (const Situation& s : SITUATIONS) {
      SCOPED_TRACE(std::string(op.path) + " with " + s.what);
      TestService ts;
      json::object doc = tdoc({RENT}, {FOOD});
      s.change(doc);
      write_compact(ts, doc);
      expect_ok(ts.post(op.path, op.body));
      // The expected document starts as the posted one, so the situation's own edits and Q must
      // survive untouched.
      json::object want = doc;
      if (s.has_template) op.change(template_list(want, op.template_key));
      // A copy follows only when the situation names a slot and the operation mirrors.
      if (s.slot_key && op.mirrored) op.change(copy_list(want, op.copy_key, s.slot_key));
      expect_file(ts, want);
    }
  }
}

// ---------------------------------------------------------------- core expenses

TEST(CoreExpenseAdd, StoresTheNameAsReceivedAndTheAmountThroughFval) {
  struct Case {
    const char* body;
    json::object entry;
  };
  // Names are stored as received, spaces and null included; "12.50" becomes 12.5, while "1,000"
  // and a missing amount both become 0.0.
  const Case cases[] = {
      {"{}", ce("", 0.0)},
      {R"({"name": " rent ", "amount": "12.50"})", ce(" rent ", 12.5)},
      {R"({"name": "Rent", "amount": 900})", ce("Rent", 900.0)},
      {R"({"name": null, "amount": "1,000"})", ce(nullptr, 0.0)},
  };
  // One service serves all cases, so each add appends to lists already grown by the previous ones;
  // after two cases both lists hold RENT, "", " rent ".
  TestService ts;
  json::object want = tdoc({RENT}, {});
  ts.write_doc(want);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    expect_ok(ts.post("/api/core_expense/add", c.body));
    template_list(want, CORE_TEMPLATE).push_back(c.entry);
    copy_list(want, CORE_COPY).push_back(c.entry);
    expect_file(ts, want);
  }
}

// Both lists are removed first; add must create each one holding just the new entry.
TEST(CoreExpenseAdd, CreatesTheListsWhenAbsent) {
  TestService ts;
  json::object doc = tdoc({}, {});
  doc["profiles"].as_array()[0].as_object().erase(CORE_TEMPLATE);
  slot_of(doc).erase(CORE_COPY);
  ts.write_doc(doc);
  expect_ok(ts.post("/api/core_expense/add", R"({"name": "Gym", "amount": 30})"));
  doc["profiles"].as_array()[0].as_object()[CORE_TEMPLATE] = json::array{ce("Gym", 30.0)};
  slot_of(doc)[CORE_COPY] = json::array{ce("Gym", 30.0)};
  expect_file(ts, doc);
}

TEST(CoreExpenseAdd, WithoutACurrentPeriodReachesThePeriodCreatedAfterwards) {
  TestService ts;
  json::object doc = tdoc({RENT}, {});
  doc["periods"] = json::object();
  doc["current_period"] = nullptr;
  ts.write_doc(doc);
  expect_ok(ts.post("/api/core_expense/add", R"({"name": "Gym", "amount": 30})"));
  // The add changes only the template and creates no period.
  EXPECT_EQ(ts.doc().at("periods"), json::object());
  // The new period's copy is built from the template, so the Gym entry added earlier reaches it
  // after RENT.
  ASSERT_EQ(ts.post("/api/period/new", R"({"name": "N"})").status, 200);
  EXPECT_EQ(ts.doc().at("periods").at("N").at("profiles").at("0").at(CORE_COPY),
            (json::array{RENT, ce("Gym", 30.0)}));
}

// Each list keeps its own values where the body is silent; an edit always
// leaves a number in amount.
TEST(CoreExpenseEdit, SetsWhatTheBodyGivesAndKeepsEachListsOwnValuesOtherwise) {
  struct Case {
    const char* body;
    json::object template_entry;
    json::object copy_entry;
  };
  // With no index the edit hits position 0 in both lists. A name-only edit gives both the new name
  // while each keeps its own amount; a null amount or "abc" becomes 0.0; an empty body leaves the
  // copy as it was.
  const Case cases[] = {
      {R"({"amount": 950})", ce("Rent", 950.0), ce("Rent (March)", 950.0)},
      {R"({"name": "Mortgage"})", ce("Mortgage", 900.0), ce("Mortgage", 850.0)},
      {R"({"name": null, "amount": null})", ce(nullptr, 0.0), ce(nullptr, 0.0)},
      {R"({"amount": "12.50"})", ce("Rent", 12.5), ce("Rent (March)", 12.5)},
      {R"({"amount": "abc"})", ce("Rent", 0.0), ce("Rent (March)", 0.0)},
      {"{}", ce("Rent", 900.0), ce("Rent (March)", 850.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    TestService ts;
    // The template's amount is a text: even an edit of the name turns it into a number.
    json::object doc = tdoc({ce("Rent", "900")}, {}, json::array{ce("Rent (March)", 850.0)});
    ts.write_doc(doc);
    expect_ok(ts.post("/api/core_expense/edit", c.body));
    template_list(doc, CORE_TEMPLATE)[0] = c.template_entry;
    copy_list(doc, CORE_COPY)[0] = c.copy_entry;
    expect_file(ts, doc);
  }
}

// Only name and amount change; page and due keep their positions within the entry.
TEST(CoreExpenseEdit, KeepsTheEntrysOtherKeysInTheirPlaces) {
  TestService ts;
  json::object entry{{"name", "Rent"}, {"page", 1}, {"amount", 900.0}, {"due", "1st"}};
  json::object doc = tdoc({entry}, {}, json::array{entry});
  ts.write_doc(doc);
  expect_ok(ts.post("/api/core_expense/edit", R"({"name": "Home", "amount": 1})"));
  json::object edited{{"name", "Home"}, {"page", 1}, {"amount", 1.0}, {"due", "1st"}};
  template_list(doc, CORE_TEMPLATE)[0] = edited;
  copy_list(doc, CORE_COPY)[0] = edited;
  expect_file(ts, doc);
}

// Template and copy are matched by position alone, each bounded by its own
// length: after they drift apart, one index acts on whatever stands there.
TEST(CoreExpenseEditAndDelete, ActOnOnePositionInEachListBoundedByItsOwnLength) {
  // Missing index means 0; numbers are truncated (1.9 to 1, -0.5 to 0); text is trimmed and read
  // as an integer (" 002 " to 2); true counts as 1. Index 2 reaches only a three-entry list, and 3
  // or -1 reach neither.
  const json::array longer{ce("T0", 1.0), ce("T1", 2.0), ce("T2", 3.0)};
  const json::array shorter{ce("C0", 10.0), ce("C1", 20.0)};
  struct Row {
    const char* index;  // nullptr: no index in the body
    std::optional<std::size_t> position;
  };
  const Row rows[] = {{nullptr, 0},     {"1", 1},    {"1.9", 1}, {"-0.5", 0}, {"\"1\"", 1},
                      {"\" 002 \"", 2}, {"true", 1}, {"2", 2},   {"3", {}},   {"-1", {}}};
  // Both pairings run, so template and copy each take a turn as the longer list.
  for (const auto& [tl, cl] : {std::pair{longer, shorter}, std::pair{shorter, longer}}) {
    for (const char* path : {"/api/core_expense/edit", "/api/core_expense/delete"}) {
      for (const Row& row : rows) {
        bool edit = std::string(path).ends_with("edit");
        // The edit body always carries amount 99, which becomes 99.0, and delete sends only the
        // index, e.g. {"amount": 99, "index": 1} or {"index": 1}.
        std::string body = edit ? R"({"amount": 99)" : "{";
        if (row.index) body += std::string(edit ? ", " : "") + "\"index\": " + row.index;
        body += "}";
        SCOPED_TRACE(std::string(path) + " " + body + " on a template of " +
                     std::to_string(tl.size()));
        TestService ts;
        json::object doc = tdoc(tl, {}, cl);
        ts.write_doc(doc);
        expect_ok(ts.post(path, body));
        for (json::array* list : {&template_list(doc, CORE_TEMPLATE), &copy_list(doc, CORE_COPY)}) {
          // A position outside a list's own length skips only that list; the request still
          // succeeds.
          if (!row.position || *row.position >= list->size()) continue;
          auto at = list->begin() + static_cast<std::ptrdiff_t>(*row.position);
          if (edit)
            at->as_object()["amount"] = 99.0;
          else
            list->erase(at);
        }
        expect_file(ts, doc);
      }
    }
  }
}

// ---------------------------------------------------------------- budget categories

TEST(BudgetCategoryAdd, StoresTheNameInFullUpperCaseAndConvertsTheNumbers) {
  struct Case {
    const char* body;
    json::object category;
  };
  const Case cases[] = {
      {R"({"name": "Food", "allocated": "250", "warn_pct": 85.9})", bc("FOOD", 250.0, 85)},
      {R"({"name": "Stra\u00dfe"})", bc("STRASSE", 0.0, 80)},
      {R"({"name": "bills"})", bc("BILLS", 0.0, 80)},  // whatever the machine's locale
      {R"({"name": "\ufb01sh", "warn_pct": "85"})", bc("FISH", 0.0, 85)},
      {R"({"name": "\u0149x"})", bc("\xCA\xBCNX", 0.0, 80)},
      {R"({"name": "caf\u00e9 bar", "allocated": 12.5, "warn_pct": " 90 "})",
       bc("CAF\xC3\x89 BAR", 12.5, 90)},
      {R"({"name": "\u0131ce", "warn_pct": "007"})", bc("ICE", 0.0, 7)},
      {R"({"name": "gro\u1e9e"})", bc("GRO\xE1\xBA\x9E", 0.0, 80)},
      {R"({"allocated": null, "warn_pct": true})", bc("", 0.0, 1)},
      {R"({"name": "neg", "allocated": -3, "warn_pct": -2.9})", bc("NEG", -3.0, -2)},
      {R"({"name": "zero", "allocated": "1,000", "warn_pct": 0})", bc("ZERO", 0.0, 0)},
  };
  TestService ts;
  // The copy starts with OTHER while the template is empty, so every add must append to both lists
  // independently.
  json::object want = tdoc({}, {}, std::nullopt, json::array{bc("OTHER")});
  ts.write_doc(want);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    expect_ok(ts.post("/api/budget_category/add", c.body));
    template_list(want, CAT_TEMPLATE).push_back(c.category);
    copy_list(want, CAT_COPY).push_back(c.category);
    expect_file(ts, want);
  }
}

TEST(BudgetCategoryAdd, RefusesANameTheTemplateHoldsAndWritesNothing) {
  // The match ignores case and the other fields; each refusal must leave the raw file exactly as
  // written.
  for (const char* body :
       {R"({"name": "food"})", R"({"name": "FOOD", "allocated": 1})", R"({"name": "Food"})"}) {
    SCOPED_TRACE(body);
    TestService ts;
    std::string before = write_compact(ts, tdoc({}, {bc("OTHER"), FOOD}));
    expect_refusal(ts.post("/api/budget_category/add", body), 400, "Exists");
    EXPECT_EQ(*ts.raw(), before);
  }
}

// Only the template is searched, so the period copy can hold a name twice.
TEST(BudgetCategoryAdd, SearchesTheTemplateOnly) {
  TestService ts;
  json::object doc = tdoc({}, {}, std::nullopt, json::array{FOOD});
  ts.write_doc(doc);
  expect_ok(ts.post("/api/budget_category/add", R"({"name": "Food", "allocated": 10})"));
  template_list(doc, CAT_TEMPLATE).push_back(bc("FOOD", 10.0));
  copy_list(doc, CAT_COPY).push_back(bc("FOOD", 10.0));
  expect_file(ts, doc);
}

// Delete leaves the copy alone, so the re-add puts a second FOOD, with allocated 300, after the
// old one.
TEST(BudgetCategories, DeletedAndAddedAgainLeavesTwoOfTheNameInTheCurrentCopy) {
  TestService ts;
  json::object doc = tdoc({}, {FOOD});
  ts.write_doc(doc);
  expect_ok(ts.post("/api/budget_category/delete", R"({"name": "FOOD"})"));
  expect_ok(ts.post("/api/budget_category/add", R"({"name": "food", "allocated": 300})"));
  template_list(doc, CAT_TEMPLATE) = json::array{bc("FOOD", 300.0)};
  copy_list(doc, CAT_COPY) = json::array{FOOD, bc("FOOD", 300.0)};
  expect_file(ts, doc);
}

TEST(BudgetCategoryDelete, RemovesEveryTemplateEntryOfExactlyThatName) {
  struct Case {
    const char* body;
    json::array left;
  };
  const json::array stored{FOOD, bc("RENT"), bc("FOOD", 1.0), bc(nullptr)};
  // Matching is exact and case-sensitive: "FOOD" removes both FOOD entries whatever their
  // allocation, "food" removes none, a null name removes the null-named entry, and an absent name
  // removes nothing.
  const Case cases[] = {
      {R"({"name": "FOOD"})", {bc("RENT"), bc(nullptr)}},
      {R"({"name": "food"})", stored},
      {R"({"name": null})", {FOOD, bc("RENT"), bc("FOOD", 1.0)}},
      {"{}", stored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    TestService ts;
    json::object doc = tdoc({}, stored);
    ts.write_doc(doc);
    expect_ok(ts.post("/api/budget_category/delete", c.body));
    template_list(doc, CAT_TEMPLATE) = c.left;
    expect_file(ts, doc);
  }
}

// A long template of one name, with a few others among it: every entry of the
// name goes in one request and the others keep their order.
TEST(BudgetCategoryDelete, ALongTemplateOfOneNameIsEmptiedOfItWhole) {
  // 400000 FOOD entries with a RENT entry before each i where i % 50000 == 7, i.e. eight RENT
  // entries at i = 7, 50007, ..., 350007, each carrying i as its allocation.
  json::array stored, left;
  for (int i = 0; i < 400000; ++i) {
    if (i % 50000 == 7) {
      stored.push_back(bc("RENT", i));
      left.push_back(bc("RENT", i));
    }
    stored.push_back(FOOD);
  }
  TestService ts;
  // Empty copies are passed so the period does not also hold the long list.
  json::object doc = tdoc({}, stored, json::array{}, json::array{});
  ts.write_doc(doc);
  expect_ok(ts.post("/api/budget_category/delete", R"({"name": "FOOD"})"));
  template_list(doc, CAT_TEMPLATE) = left;
  expect_file(ts, doc);
}

// Deleting from a profile with no category template stores an empty one.
TEST(BudgetCategoryDelete, WritesAnEmptyTemplateWhenTheProfileHadNone) {
  TestService ts;
  json::object doc = tdoc({}, {});
  json::object& alex = doc["profiles"].as_array()[0].as_object();
  alex.erase(CAT_TEMPLATE);
  ts.write_doc(doc);
  expect_ok(ts.post("/api/budget_category/delete", R"({"name": "FOOD"})"));
  alex[CAT_TEMPLATE] = json::array();  // appended after the profile's other keys
  expect_file(ts, doc);
}

// ---------------------------------------------------------------- failures

TEST(TemplateOperations, UnusableBodyValueOrRecordFailsWithNothingWritten) {
  using Change = void (*)(json::object&);
  struct Case {
    const char* path;
    const char* body;
    Change change;
  };
  // Each case must fail with 500: an index that is not a number, is null, is the text "1.0" or is
  // an array; a category name that is null or not text; a warn_pct that is null or "8.5", here
  // even though FOOD already exists; a category template entry with no name; an edited entry
  // missing its amount, or a copy entry missing its name.
  const Case cases[] = {
      {"/api/core_expense/edit", R"({"index": "x"})", nullptr},
      {"/api/core_expense/edit", R"({"index": null})", nullptr},
      {"/api/core_expense/delete", R"({"index": "1.0"})", nullptr},
      {"/api/core_expense/delete", R"({"index": []})",
       [](json::object& d) { d["current_period"] = nullptr; }},
      {"/api/budget_category/add", R"({"name": null})", nullptr},
      {"/api/budget_category/add", R"({"name": 5})", nullptr},
      {"/api/budget_category/add", R"({"name": "New", "warn_pct": null})", nullptr},
      {"/api/budget_category/add", R"({"name": "Food", "warn_pct": "8.5"})", nullptr},
      {"/api/budget_category/add", R"({"name": "Food"})",
       [](json::object& d) {
         template_list(d, CAT_TEMPLATE)
             .insert(template_list(d, CAT_TEMPLATE).begin(), json::object{{"allocated", 1.0}});
       }},
      {"/api/budget_category/delete", R"({"name": "FOOD"})",
       [](json::object& d) { template_list(d, CAT_TEMPLATE).push_back(json::object()); }},
      {"/api/core_expense/edit", R"({"amount": 1})",
       [](json::object& d) { template_list(d, CORE_TEMPLATE)[0].as_object().erase("amount"); }},
      {"/api/core_expense/edit", R"({"name": "x"})",
       [](json::object& d) { copy_list(d, CORE_COPY)[0].as_object().erase("name"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.body);
    TestService ts;
    json::object doc = tdoc({RENT}, {FOOD});
    if (c.change) c.change(doc);
    std::string before = write_compact(ts, doc);
    // The whole raw file must match what write_compact wrote, so a partial write fails the test.
    EXPECT_EQ(ts.post(c.path, c.body).status, 500);
    EXPECT_EQ(*ts.raw(), before);
  }
}

TEST(TemplateOperations, NonObjectBodyOrUnusableActiveProfileFailsWithNothingWritten) {
  for (const TemplateOp& op : OPERATIONS) {
    // Bodies that are not objects fail for every operation.
    for (const char* body : {"null", "[]", R"("x")", "0"}) {
      SCOPED_TRACE(std::string(op.path) + " " + body);
      TestService ts;
      std::string before = write_compact(ts, tdoc({RENT}, {FOOD}));
      EXPECT_EQ(ts.post(op.path, body).status, 500);
      EXPECT_EQ(*ts.raw(), before);
    }
    SCOPED_TRACE(std::string(op.path) + " with active_profile \"first\"");
    TestService ts;
    // A text active_profile that is not a number fails, unlike "0" among the situations.
    std::string before =
        write_compact(ts, with(tdoc({RENT}, {FOOD}), {{"active_profile", "first"}}));
    EXPECT_EQ(ts.post(op.path, op.body).status, 500);
    EXPECT_EQ(*ts.raw(), before);
  }
}

}  // namespace
