/*
 * Tests the personal expense, income, budget category and goal edits end to end: each test writes
 * a household through TestService, posts an edit and compares the stored file with the expected
 * document, or its bytes with those before a refusal. An expense edit also moves card balances:
 * the old card gives back the old amount and the new card takes the new amount, with each result
 * rounded to two decimals. Entries written by a joint top-up, a contribution or a joint transfer
 * are refused with 409. A budget category edit reaches the profile's template and each current
 * copy of that exact name, and one undo reverses a whole expense edit.
 */
#include <gtest/gtest.h>

#include <string>

#include "joint/joint_fixture.h"

using namespace money;

namespace {

const char* const XEDIT = "/api/personal/expense/edit";
const char* const IEDIT = "/api/personal/income/edit";
const char* const BEDIT = "/api/budget_category/edit";

// An expense marked as a purchase on the named card, as the add route stores one.
json::object purchase(const std::string& card_name, double amount) {
  return expense("Shoes", amount, {{"paid_with_card", card_name}, {"is_purchase", true}});
}

// A household whose current slot holds expenses and whose profile holds cards.
json::object with_expenses(json::array expenses, json::array cards = {}) {
  return with_period(
      {{"profiles", json::object{{"0", slot({{"additional_expenses", std::move(expenses)}})}}}},
      {{"profiles", json::array{profile("Alex", {{"cards", std::move(cards)}})}}});
}

// Each case checks the entry and both card balances together. The cases show balances move only
// when the card or the amount changes: a card that no longer exists gives nothing back, a name
// matching no card still makes a purchase with no balance, and editing only the reason leaves an
// unrounded 10.555 as it is. A leftover is_purchase without a card is dropped by any edit.
TEST(ExpenseEdit, ChangesTheNamedFieldsAndMovesCardBalancesByWhatThePurchaseBecame) {
  struct Case {
    const char* what;
    json::object before;
    json::array cards;
    const char* body;
    json::object after;
    json::array cards_after;
  };
  const json::array visa_amex{card("Visa", 100.0), card("Amex", 50.0)};
  const Case cases[] = {
      {"texts and an amount text, no card", expense("Lunch", 8.5), visa_amex,
       R"({"index": 0, "reason": "Dinner", "amount": " 12.5", "category": "FOOD",
           "notes": "n", "date": "2025-03-02", "budget_category": "EATING"})",
       expense("Dinner", 12.5,
               {{"category", "FOOD"},
                {"notes", "n"},
                {"date", "2025-03-02"},
                {"budget_category", "EATING"}}),
       visa_amex},
      {"purchase amount rises: the card by the difference",
       purchase("Visa", 20.0),
       visa_amex,
       R"({"index": 0, "amount": 25.5})",
       purchase("Visa", 25.5),
       {card("Visa", 105.5), card("Amex", 50.0)}},
      {"purchase amount falls",
       purchase("Visa", 20.0),
       visa_amex,
       R"({"index": 0, "amount": "5"})",
       purchase("Visa", 5.0),
       {card("Visa", 85.0), card("Amex", 50.0)}},
      {"another card: the old one gives back the old amount",
       purchase("Visa", 20.0),
       visa_amex,
       R"({"index": 0, "paid_with_card": "Amex"})",
       purchase("Amex", 20.0),
       {card("Visa", 80.0), card("Amex", 70.0)}},
      {"another card and another amount",
       purchase("Visa", 20.0),
       visa_amex,
       R"({"index": 0, "paid_with_card": "Amex", "amount": 30})",
       purchase("Amex", 30.0),
       {card("Visa", 80.0), card("Amex", 80.0)}},
      {"no longer by card",
       purchase("Visa", 20.0),
       visa_amex,
       R"({"index": 0, "paid_with_card": ""})",
       expense("Shoes", 20.0),
       {card("Visa", 80.0), card("Amex", 50.0)}},
      {"by card now",
       expense("Shoes", 20.0),
       visa_amex,
       R"({"index": 0, "paid_with_card": "Amex"})",
       purchase("Amex", 20.0),
       {card("Visa", 100.0), card("Amex", 70.0)}},
      {"rounded like the add: 1.1 + 2.2 is 3.3",
       purchase("Visa", 1.0),
       {card("Visa", 1.1)},
       R"({"index": 0, "amount": 3.2})",
       purchase("Visa", 3.2),
       {card("Visa", 3.3)}},
      {"the first card of the name moves, the second stays",
       purchase("Visa", 20.0),
       {card("Visa", 100.0), card("Visa", 7.0)},
       R"({"index": 0, "amount": 10})",
       purchase("Visa", 10.0),
       {card("Visa", 90.0), card("Visa", 7.0)}},
      {"a card that is gone gives nothing back; the new one still gains",
       purchase("Gone", 20.0),
       visa_amex,
       R"({"index": 0, "paid_with_card": "Visa"})",
       purchase("Visa", 20.0),
       {card("Visa", 120.0), card("Amex", 50.0)}},
      {"a name that matches no card: a purchase, no balance", expense("Shoes", 20.0), visa_amex,
       R"({"index": 0, "paid_with_card": "visa"})", purchase("visa", 20.0), visa_amex},
      {"other fields leave an unrounded balance alone",
       purchase("Visa", 20.0),
       {card("Visa", 10.555)},
       R"({"index": 0, "reason": "Boots"})",
       expense("Boots", 20.0, {{"paid_with_card", "Visa"}, {"is_purchase", true}}),
       {card("Visa", 10.555)}},
      {"a stale is_purchase follows the card", expense("Shoes", 20.0, {{"is_purchase", true}}),
       visa_amex, R"({"index": 0, "reason": "Shoes"})", expense("Shoes", 20.0), visa_amex},
  };
  // Each case sits between two other expenses, and its index is rewritten from 0 to 1, so an edit
  // landing on the wrong position shows up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestService ts;
    json::object doc =
        with_expenses({expense("Before", 1.0), c.before, expense("After", 2.0)}, c.cards);
    ts.write_doc(doc);
    std::string body = c.body;
    // The length 10 is that of "\"index\": 0". Every case body must contain this exact text, or
    // find returns npos and replace throws.
    body.replace(body.find("\"index\": 0"), 10, "\"index\": 1");
    expect_ok(ts.post(XEDIT, body));
    // The expected document is patched at the same position, and the whole card list is replaced
    // by the expected one.
    list(slot0(doc), "additional_expenses")[1] = c.after;
    first_profile(doc)["cards"] = c.cards_after;
    expect_file(ts, doc);
  }
}

// Neither an empty edit nor one whose values equal the stored ones ("20" reads as 20) writes the
// file; the unrounded 10.555, which a balance move would round, shows that no balance was touched.
TEST(ExpenseEdit, AnEditThatChangesNothingWritesNothing) {
  TestService ts;
  const std::string before =
      write_compact(ts, with_expenses({purchase("Visa", 20.0)}, {card("Visa", 10.555)}));
  for (const char* body : {R"({"index": 0})", R"({"index": 0, "amount": "20", "reason": "Shoes",
                                                  "paid_with_card": "Visa"})"})
    expect_ok_unchanged(ts, XEDIT, body, before);
}

// Entries that something else wrote change with what wrote them, never alone;
// look-alikes that the add route wrote stay editable.
TEST(ExpenseEdit, RefusesWhatATopUpOrAContributionWrote) {
  // The cases show an expense counts as contribution-written only with both its reason form and a
  // topup_amount key; either one alone, or is_topup without a category, stays editable.
  const std::string topup =
      "This expense is your part of a joint top-up, so it cannot be changed on its own: delete the "
      "top-up transfer and make the top-up again.";
  const std::string wage =
      "This expense was written by a savings or investment contribution, so it cannot be changed "
      "on its own: delete it and make the contribution again (deleting it leaves the pot as it "
      "is).";
  // Only the presence of topup_amount marks the entry; its value is 0 here.
  json::object wage_marks{{"topup_amount", 0}};
  struct Case {
    const char* what;
    json::object entry;
    std::string refusal;  // empty: editable
  };
  const Case cases[] = {
      {"top-up contribution", contribution("Bills", 24.0, 40.0), topup},
      {"savings contribution", expense("Savings contribution" + EM + "Emergency", 50.0, wage_marks),
       wage},
      {"investment contribution", expense("Investment" + EM + "Index fund", 50.0, wage_marks),
       wage},
      {"marked as a top-up without a category", expense("x", 5.0, {{"is_topup", true}}), ""},
      {"the same reason, added by hand", expense("Savings contribution" + EM + "Emergency", 50.0),
       ""},
      {"a whole topup_amount with another reason", expense("Savings", 50.0, wage_marks), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestService ts;
    const std::string before = write_compact(ts, with_expenses({c.entry}));
    // Amount 1 differs from every stored amount, so an editable case is a real change.
    Reply r = ts.post(XEDIT, R"({"index": 0, "amount": 1})");
    if (c.refusal.empty()) {
      expect_ok(r);
    } else {
      expect_refusal(r, 409, c.refusal);
      EXPECT_EQ(*ts.raw(), before);
    }
  }
}

// The first edit converts the amount text "25"; the second entry's description comes from a
// transfer from the joint account, so editing it is refused with 409 and the bytes stay as they
// were.
TEST(IncomeEdit, ChangesTheNamedFieldsAndRefusesWhatATransferWrote) {
  TestService ts;
  json::object doc = with_period(
      {{"profiles", json::object{{"0", slot({{"additional_incomes",
                                              json::array{
                                                  income("Gift", 20.0),
                                                  income("Transfer from joint (Food)", 30.0),
                                              }}})}}}});
  ts.write_doc(doc);
  expect_ok(ts.post(IEDIT, R"({"index": 0, "amount": "25", "allocated_to": "Holiday"})"));
  list(slot0(doc), "additional_incomes")[0] = income("Gift", 25.0, "Holiday");
  expect_file(ts, doc);

  const std::string before = *ts.raw();
  expect_refusal(ts.post(IEDIT, R"({"index": 1, "description": "Refund"})"), 409,
                 "This income was written by a transfer from the joint account, so it cannot be "
                 "changed on its own: delete it, its joint transaction and the transfer, and make "
                 "the transfer again.");
  EXPECT_EQ(*ts.raw(), before);
}

json::object category(const std::string& name, double allocated, json::value warn_pct = 80) {
  return {{"name", name}, {"allocated", allocated}, {"warn_pct", warn_pct}};
}

// FOOD and HOME in the template and in the current copy (which also holds
// FOOD twice, as a delete and an add again leave it), expenses filed under them.
json::object budget_household() {
  // FOOD appears twice in the current copy, and "Cake" is filed under "food", which a rename must
  // leave alone.
  json::object slot_changes{
      {"budget_categories",
       json::array{category("FOOD", 100.0), category("HOME", 50.0), category("FOOD", 90.0)}},
      {"additional_expenses", json::array{expense("Bread", 2.0, {{"budget_category", "FOOD"}}),
                                          expense("Lamp", 20.0, {{"budget_category", "HOME"}}),
                                          expense("Cake", 4.0, {{"budget_category", "food"}})}}};
  return with_period(
      {{"profiles", json::object{{"0", slot(slot_changes)}}}},
      {{"profiles", json::array{profile("Alex", {{"personal_budget_categories",
                                                  json::array{category("FOOD", 100.0),
                                                              category("HOME", 50.0)}}})}}});
}

// The texts "120" and "90" are stored as numbers. Both slot copies of FOOD change along with the
// template's FOOD, while HOME and the expenses stay as they were.
TEST(BudgetCategoryEdit, ChangesTheTemplateAndTheCurrentCopiesOfThatName) {
  TestService ts;
  json::object doc = budget_household();
  ts.write_doc(doc);
  expect_ok(ts.post(BEDIT, R"({"name": "FOOD", "allocated": "120", "warn_pct": "90"})"));
  json::array& copies = list(slot0(doc), "budget_categories");
  copies[0] = category("FOOD", 120.0, 90);
  copies[2] = category("FOOD", 120.0, 90);
  list(first_profile(doc), "personal_budget_categories")[0] = category("FOOD", 120.0, 90);
  expect_file(ts, doc);
}

// The new name is stored upper-cased, so "Groceries" becomes GROCERIES in the template, in both
// slot copies and in the expense filed under FOOD.
TEST(BudgetCategoryEdit, ARenameIsUpperCasedAndTheCurrentExpensesFollowIt) {
  TestService ts;
  json::object doc = budget_household();
  ts.write_doc(doc);
  expect_ok(ts.post(BEDIT, R"({"name": "FOOD", "new_name": "Groceries"})"));
  list(first_profile(doc), "personal_budget_categories")[0].as_object()["name"] = "GROCERIES";
  json::array& copies = list(slot0(doc), "budget_categories");
  copies[0].as_object()["name"] = "GROCERIES";
  copies[2].as_object()["name"] = "GROCERIES";
  // Only the exact name follows: "food" was never this category.
  list(slot0(doc), "additional_expenses")[0].as_object()["budget_category"] = "GROCERIES";
  expect_file(ts, doc);
}

// The clash check ignores case once the new name is upper-cased: "home" meets HOME and is refused
// with 409, while "food" becomes FOOD, the category's own name, and writes nothing.
TEST(BudgetCategoryEdit, ARenameToAnotherCategorysNameIsRefusedAndToItsOwnChangesNothing) {
  TestService ts;
  const std::string before = write_compact(ts, budget_household());
  expect_refusal(ts.post(BEDIT, R"({"name": "FOOD", "new_name": "home"})"), 409,
                 "There is already a budget category of that name.");
  EXPECT_EQ(*ts.raw(), before);
  expect_ok_unchanged(ts, BEDIT, R"({"name": "FOOD", "new_name": "food"})", before);
}

// The target text "6000.5" is stored as a number, the deadline stays text, and current, which the
// edit cannot name, keeps the 120 already saved.
TEST(GoalEdit, ChangesNameTargetAndDeadlineAndKeepsWhatWasSaved) {
  TestService ts;
  auto goal = [](const char* name, double target, double current, const char* deadline) {
    return json::object{
        {"name", name}, {"target", target}, {"current", current}, {"deadline", deadline}};
  };
  json::object doc = household({{"goals", json::array{goal("Car", 5000.0, 120.0, "")}}});
  ts.write_doc(doc);
  expect_ok(ts.post("/api/goal/edit",
                    R"({"index": 0, "name": "Van", "target": "6000.5", "deadline": "2026-01"})"));
  doc["goals"] = json::array{goal("Van", 6000.5, 120.0, "2026-01")};
  expect_file(ts, doc);
}

// One undo takes the whole edit back: the entry and the card it moved.
TEST(ExpenseEdit, OneUndoTakesTheEditBackWhole) {
  // Amex starts at 0 so the move of 30 onto it is visible in the bytes.
  TestService ts;
  ts.write_doc(with_expenses({purchase("Visa", 20.0)}, {card("Visa", 100.0), card("Amex", 0.0)}));
  const std::string before = *ts.raw();
  expect_ok(ts.post(XEDIT, R"({"index": 0, "paid_with_card": "Amex", "amount": 30})"));
  ASSERT_NE(*ts.raw(), before);

  // The undo reply names the undone route, and the raw bytes must equal those before the edit,
  // covering the entry and both card balances.
  Reply r = ts.post("/api/undo", "{}");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json().at("undone").at("route"), XEDIT);
  EXPECT_EQ(*ts.raw(), before);
}

}  // namespace
