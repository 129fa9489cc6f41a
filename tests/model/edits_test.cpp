/*
 * Tests the edit layer: which JSON values count as amounts and whole numbers, how every edit route
 * refuses a bad body without touching the stored file, and how edit_entry changes only the named
 * fields of one list entry. one_of_each builds a household with exactly one entry of each edited
 * kind in the current period, so index 0 exists and index 1 does not. expect_refusals writes that
 * household once, then posts each refused body and compares the raw file bytes with the bytes
 * first written. INDEX_ROUTES pairs each index-addressed route with the words its messages use, so
 * one loop checks all seven routes.
 */
#include "model/edits.h"

#include <gtest/gtest.h>

#include <string>

#include "joint/joint_fixture.h"
#include "model/convert.h"

using namespace money;

namespace {

// Numbers count as amounts, and so do texts that read as numbers once surrounding spaces are
// dropped, such as " 7 " and ".5". The text "1e400" overflows a double and is refused, while the
// number 1e300 is an amount. Whole follows the table rather than the value: "007" and 3.0 are
// whole, but "1e3" is not though it reads as 1000, and neither is 1e300. Booleans, null, arrays
// and objects are neither, even though entry_position elsewhere turns true into 1.
TEST(EditValues, AmountsAndWholeNumbersAreReadOnlyFromNumbersAndTheirTexts) {
  struct Case {
    const char* value;
    bool amount;
    bool whole;
  };
  const Case cases[] = {
      {"12", true, true},
      {"-3", true, true},
      {"3.0", true, true},
      {"12.5", true, false},
      {R"("12.50")", true, false},
      {R"(" 7 ")", true, true},
      {R"("007")", true, true},
      {R"("1e3")", true, false},
      {R"(".5")", true, false},
      {R"("")", false, false},
      {R"("1,5")", false, false},
      {R"("abc")", false, false},
      {R"("—")", false, false},
      {R"("1e400")", false, false},
      {"1e300", true, false},
      {"true", false, false},
      {"null", false, false},
      {"[1]", false, false},
      {R"({"a": 1})", false, false},
  };
  for (const Case& c : cases) {
    // Tags any failing expectation with the case's JSON text, so the failing row can be found in
    // the table.
    SCOPED_TRACE(c.value);
    json::value v = J(c.value);
    EXPECT_EQ(is_amount(v), c.amount);
    EXPECT_EQ(is_whole(v), c.whole);
  }
}

// The field name foo wrapped in the same quote bytes the refusal messages put around a field name;
// it is used to build the expected unknown-field text.
const char* const FOO_QUOTED =
    "\xE2\x80\x9C"
    "foo"
    "\xE2\x80\x9D";

// A debt with each field that the debt edit or its refusals reach; its payments list starts empty.
json::object debt_record() {
  return {{"name", "Loan"},
          {"type", "Loan"},
          {"original_balance", 1000.0},
          {"current_balance", 800.0},
          {"apr", 5.0},
          {"min_payment", 50.0},
          {"status", "Active"},
          {"payments", json::array()}};
}

// One entry of every kind that an edit reaches, in current period P.
json::object one_of_each(const json::object& period_changes = {}) {
  // Slot "0" holds one expense, one income and one budget category, so index 0 of each list exists
  // and index 1 is out of range, which the 404 cases rely on.
  json::object slot_changes{
      {"additional_expenses", json::array{expense("Lunch", 8.5)}},
      {"additional_incomes", json::array{income("Gift", 20.0)}},
      {"budget_categories",
       json::array{json::object{{"name", "FOOD"}, {"allocated", 100.0}, {"warn_pct", 80}}}}};
  // period_changes reaches the current period itself; the lock test passes locked through it.
  json::object changes =
      with({{"joint_transactions", json::array{joint_tx("01/03/2025", "Bills", "Gas", 40.0, "")}},
            {"profiles", json::object{{"0", slot(slot_changes)}}}},
           period_changes);
  // The household level: one profile with a debt, a card and a template budget category, plus one
  // goal and one bill reminder, so the debt, card, goal and bill routes each find exactly one
  // entry.
  return with_period(
      changes,
      {{"profiles",
        json::array{
            profile("Alex", {{"debts", json::array{debt_record()}},
                             {"cards", json::array{card("Visa", 10.0)}},
                             {"personal_budget_categories",
                              json::array{json::object{
                                  {"name", "FOOD"}, {"allocated", 100.0}, {"warn_pct", 80}}}}})}},
       {"goals", json::array{json::object{
                     {"name", "Car"}, {"target", 5000.0}, {"current", 0.0}, {"deadline", ""}}}},
       {"bill_reminders",
        json::array{json::object{
            {"name", "Gas"}, {"due_day", 5}, {"amount", 40.0}, {"category", "Bills"}}}}});
}

// Each route that addresses an entry by index, what its refusals call the
// kind, and one amount field and one text field with their words.
struct IndexRoute {
  const char* path;
  // The kind's name as it opens the unknown-field refusal, as in "An expense has no field … to
  // change."
  const char* named;
  const char* amount_key;
  // The words inside "The … must be a number.", which can differ from the key: min_payment reads
  // "minimum payment".
  const char* amount_words;
  const char* text_key;
  // The words inside "The … must be text."; date and deadline are text fields, so a number there
  // is refused.
  const char* text_words;
};
// Order does not matter: each route gets its own service in expect_refusals.
const IndexRoute INDEX_ROUTES[] = {
    {"/api/personal/expense/edit", "An expense", "amount", "amount", "paid_with_card", "card"},
    {"/api/personal/income/edit", "An income", "amount", "amount", "allocated_to", "allocation"},
    {"/api/joint/transaction/edit", "A joint transaction", "amount", "amount", "date", "date"},
    {"/api/bill/edit", "A bill", "amount", "amount", "category", "category"},
    {"/api/debt/edit", "A debt", "min_payment", "minimum payment", "type", "type"},
    {"/api/card/edit", "A card", "limit", "limit", "notes", "notes"},
    {"/api/goal/edit", "A goal", "target", "target", "deadline", "deadline"},
};

// One refused body with the status and the exact message the reply must carry.
struct Refused {
  std::string body;
  int status;
  std::string text;
};

// Every refusal leaves the file's bytes as they were.
void expect_refusals(const std::string& path, const std::vector<Refused>& cases) {
  // A fresh service for each route, so no route's cases see another route's writes. Within one
  // route the cases share the file, which holds only because every case must leave it as it was.
  TestService ts;
  const std::string before = write_compact(ts, one_of_each());
  for (const Refused& c : cases) {
    SCOPED_TRACE(path + " " + c.body);
    expect_refusal(ts.post(path, c.body), c.status, c.text);
    // Checked after each case rather than once at the end, so a refusal that wrote anything is
    // caught at that case.
    EXPECT_EQ(*ts.raw(), before);
  }
}

// The cases go from the outer shape inward: a body that is not an object, then a missing or
// unusable index (0.5, a word, null) answered 400, then an index out of range, including -1,
// answered 404, then an unknown field, then each field's type. The last case shows no partial
// write: its text field is valid, yet the bad amount refuses the whole edit and the file stays as
// it was.
TEST(EditRefusals, EveryIndexRouteChecksPositionKeysAndTypesBeforeChangingAnything) {
  for (const IndexRoute& r : INDEX_ROUTES) {
    const std::string amount = r.amount_key, text = r.text_key;
    // For the debt route this reads "The minimum payment must be a number."
    const std::string not_number = std::string("The ") + r.amount_words + " must be a number.";
    const std::string not_text = std::string("The ") + r.text_words + " must be text.";
    expect_refusals(
        r.path,
        {
            {"[]", 400, "The changes must be a JSON object."},
            {"{}", 400, "Choose an entry by its position."},
            {R"({"amount": 1})", 400, "Choose an entry by its position."},
            {R"({"index": 0.5})", 400, "Choose an entry by its position."},
            {R"({"index": "first"})", 400, "Choose an entry by its position."},
            {R"({"index": null})", 400, "Choose an entry by its position."},
            {R"({"index": 1})", 404, "That entry no longer exists."},
            {R"({"index": -1})", 404, "That entry no longer exists."},
            {R"({"index": 0, "foo": 1})", 400,
             std::string(r.named) + " has no field " + FOO_QUOTED + " to change."},
            {R"({"index": 0, ")" + amount + R"(": "12,50"})", 400, not_number},
            {R"({"index": 0, ")" + amount + R"(": null})", 400, not_number},
            {R"({"index": 0, ")" + amount + R"(": true})", 400, not_number},
            {R"({"index": 0, ")" + text + R"(": 5})", 400, not_text},
            {R"({"index": 0, ")" + text + R"(": null})", 400, not_text},
            // A bad field refuses the edit whole, the good ones included.
            {R"({"index": 0, ")" + text + R"(": "x", ")" + amount + R"(": []})", 400, not_number},
        });
  }
}

// Fields present on stored entries but derived or fixed, namely is_purchase, topup_amount, status
// and current, are refused as unknown. due_day takes only whole numbers, so 15.5 is refused with
// its own message.
TEST(EditRefusals, DerivedAndFixedFieldsAreNotChangeable) {
  expect_refusals("/api/personal/expense/edit",
                  {
                      {R"({"index": 0, "is_purchase": true})", 400,
                       "An expense has no field \xE2\x80\x9Cis_purchase\xE2\x80\x9D to change."},
                      {R"({"index": 0, "topup_amount": 5})", 400,
                       "An expense has no field \xE2\x80\x9Ctopup_amount\xE2\x80\x9D to change."},
                  });
  expect_refusals("/api/debt/edit",
                  {{R"({"index": 0, "status": "Paid Off"})", 400,
                    "A debt has no field \xE2\x80\x9Cstatus\xE2\x80\x9D to change."}});
  expect_refusals("/api/goal/edit", {{R"({"index": 0, "current": 10})", 400,
                                      "A goal has no field \xE2\x80\x9C"
                                      "current"
                                      "\xE2\x80\x9D to change."}});
  expect_refusals("/api/bill/edit", {{R"({"index": 0, "due_day": 15.5})", 400,
                                      "The due day must be a whole number."}});
}

// This route takes the stored name, not an index. The lookup is case-sensitive, so "food" misses
// the stored "FOOD". An absent or null name is a 404 like an unknown one, and index is just an
// unknown field here. Type checks come only once the name is found.
TEST(EditRefusals, BudgetCategoryIsChosenByItsStoredName) {
  const std::string gone = "That budget category no longer exists.";
  expect_refusals("/api/budget_category/edit",
                  {
                      {"{}", 404, gone},
                      {R"({"name": "food"})", 404, gone},
                      {R"({"name": null})", 404, gone},
                      {R"({"index": 0})", 400,
                       "A budget category has no field \xE2\x80\x9Cindex\xE2\x80\x9D to change."},
                      {R"({"name": "FOOD", "warn_pct": 85.5})", 400,
                       "The warning percentage must be a whole number."},
                      {R"({"name": "FOOD", "allocated": "lots"})", 400,
                       "The allocated amount must be a number."},
                      {R"({"name": "FOOD", "new_name": 5})", 400, "The new name must be text."},
                  });
}

// The edits of the current period's records refuse as their adds do; the
// income add honours no lock, and neither does its edit.
TEST(EditRefusals, PeriodRecordsNeedACurrentPeriodAndTheLockedOnesAnOpenOne) {
  struct Case {
    const char* path;
    // False for the income route, whose add honours no lock either; its edit must then succeed and
    // change the file.
    bool honours_lock;
  };
  const Case cases[] = {
      {"/api/personal/expense/edit", true},
      {"/api/personal/income/edit", false},
      {"/api/joint/transaction/edit", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TestService ts;
    json::object none = one_of_each();
    // A null current_period means there is no current period, so each route must answer "No
    // period" and write nothing.
    none["current_period"] = nullptr;
    std::string before = write_compact(ts, none);
    expect_refusal(ts.post(c.path, R"({"index": 0, "reason": "x"})"), 400, "No period");
    EXPECT_EQ(*ts.raw(), before);

    // The same household with its current period locked, written over the previous one.
    json::object locked = one_of_each({{"locked", true}});
    before = write_compact(ts, locked);
    // Amount 99 differs from every stored amount, so an edit that goes through always changes the
    // bytes.
    Reply r = ts.post(c.path, R"({"index": 0, "amount": 99})");
    if (c.honours_lock) {
      expect_refusal(r, 400, "Locked");
      EXPECT_EQ(*ts.raw(), before);
    } else {
      expect_ok(r);
      EXPECT_NE(*ts.raw(), before);
    }
  }
}

// What the edit leaves of the list's other entries and the entry's other keys.
TEST(EditEntry, ChangesOnlyTheNamedFieldsOfTheEntryAtThePosition) {
  // A made-up kind with one field of each FieldKind, so edit_entry is tested apart from any route.
  static constexpr EditableField FIELDS[] = {
      {"name", "name", FieldKind::Text},
      {"amount", "amount", FieldKind::Amount},
      {"day", "day", FieldKind::Whole},
  };
  static constexpr EditableKind KIND{"A thing", FIELDS};
  json::array list{
      json::object{{"name", "a"}, {"extra", 1}, {"amount", 1.0}},
      json::object{{"name", "b"}, {"amount", 2.0}},
  };
  // The index "1", the amount " 2.50 " and the day "07" are texts that convert to 1, 2.5 and 7.
  // The edit stores the converted numbers, adds day, which entry 1 lacked, and leaves entry 0 and
  // its extra key untouched.
  EditOutcome e = edit_entry(J(R"({"index": "1", "amount": " 2.50 ", "day": "07"})"), &list, KIND);
  ASSERT_FALSE(e.refusal);
  EXPECT_TRUE(e.changed);
  EXPECT_EQ(
      json::value(list),
      J(R"([{"name": "a", "extra": 1, "amount": 1.0}, {"name": "b", "amount": 2.5, "day": 7}])"));

  // The same values again, and a text that reads as the stored amount: no change.
  e = edit_entry(J(R"({"index": 1, "amount": 2.5, "day": 7.0, "name": "b"})"), &list, KIND);
  // changed is false because every value equals what is stored once converted; 7.0 matches 7. The
  // routes rely on this to leave the file unwritten.
  ASSERT_FALSE(e.refusal);
  EXPECT_FALSE(e.changed);

  // A null list stands for a kind whose list is absent; the outcome is a 404 refusal.
  e = edit_entry(J(R"({"index": 0})"), nullptr, KIND);
  ASSERT_TRUE(e.refusal);
  EXPECT_EQ(e.refusal->status, 404);
}

}  // namespace
