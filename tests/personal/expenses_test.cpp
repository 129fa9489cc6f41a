/*
 * Tests the personal expense and income add and delete routes against a service that keeps one
 * JSON data file. Most tests build a document with with_period, write it through TestService, post
 * a body, and then edit their own copy the way the route should. They then compare the written
 * file with expect_file. Refusals and failures instead compare the raw file text with a compact
 * write taken beforehand, so a route that answers but still writes is caught. The cases cover
 * defaults for absent keys, card balances raised by purchases, the period and lock checks, index
 * coercion on delete, and the withdrawal of top-up allocations and transfers.
 */
#include <gtest/gtest.h>

#include "joint/joint_fixture.h"

using namespace money;

namespace {

// The four routes every test posts to: the expense pair, then the income pair.
const char* const XADD = "/api/personal/expense/add";
const char* const XDEL = "/api/personal/expense/delete";
const char* const IADD = "/api/personal/income/add";
const char* const IDEL = "/api/personal/income/delete";

// Stored entries that sit beside the one added or deleted; finding them unchanged, in order, shows
// the route touched only its own position.
const json::object LUNCH = expense("Lunch", 8.5);
const json::object TAXI = expense("Taxi", 15.0);

// The Expense the add writes for an empty body, with changes.
json::object added(const json::object& changes = {}) {
  // with() overlays the changes, so a key given there replaces the default, as amount 12.5 does
  // for a body carrying the text "12.5".
  return with(expense("", 0.0, {{"date", TODAY_DAY}}), changes);
}

class Expenses : public OnToday {};

TEST_F(Expenses, AddStoresTheBodyWithDefaultsOnlyForAbsentKeys) {
  struct Case {
    const char* body;
    json::object stored;
  };
  // Reading the cases: the text "12.5" is stored as the number 12.5, while "1,5" and [] fall back
  // to the default amount or topup_amount. The unknown key "extra" is dropped. Null, "yes", 0 and
  // " Shop " are kept exactly as sent, and an empty date stays empty rather than becoming today,
  // so a default fills only a key that is absent.
  const Case cases[] = {
      {"{}", added()},
      {R"({"amount": "12.5", "category": "FOOD", "reason": " Shop ", "notes": "n",
           "date": "", "budget_category": "GROCERIES", "extra": 1})",
       added({{"category", "FOOD"},
              {"reason", " Shop "},
              {"amount", 12.5},
              {"notes", "n"},
              {"date", ""},
              {"budget_category", "GROCERIES"}})},
      {R"({"amount": "1,5", "category": null, "is_topup": "yes", "topup_category": "Bills",
           "topup_amount": "40"})",
       added({{"category", nullptr},
              {"is_topup", "yes"},
              {"topup_category", "Bills"},
              {"topup_amount", 40.0}})},
      {R"({"paid_with_card": null, "is_topup": 0, "topup_amount": []})",
       added({{"paid_with_card", nullptr}, {"is_topup", 0}})},
  };
  // Each case gets a fresh service, so earlier adds cannot leak into the expected list.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    TestService ts;
    json::object doc = with_period(
        {{"profiles", json::object{{"0", slot({{"additional_expenses", json::array{LUNCH}}})}}}});
    ts.write_doc(doc);
    expect_ok(ts.post(XADD, c.body));
    // The expected entry goes after LUNCH, so the add must append rather than replace or insert.
    list(slot0(doc), "additional_expenses").push_back(c.stored);
    expect_file(ts, doc);
  }
}

// A card purchase raises the first card whose name is exactly paid_with_card,
// rounded to two decimals; it is a purchase whether or not a card matched.
TEST_F(Expenses, CardPurchaseRaisesTheFirstCardOfThatExactName) {
  struct Case {
    const char* what;
    json::array cards;
    const char* body;
    json::array cards_after;
  };
  // Worked numbers: 1.1 + 2.2 is 3.3000000000000003 as doubles and is stored as 3.3. 0.125 is
  // exact in binary and becomes 0.12. A balance held as the text "10" is read as 10 and written
  // back as the number 12.5. A card without a balance counts from 0 and gains the key.
  const Case cases[] = {
      {"1.1 + 2.2 is 3.3",
       {card("Visa", 1.1)},
       R"({"amount": 2.2, "paid_with_card": "Visa"})",
       {card("Visa", 3.3)}},
      {"a tie rounds to even",
       {card("Visa", 0.0)},
       R"({"amount": 0.125, "paid_with_card": "Visa"})",
       {card("Visa", 0.12)}},
      {"letter case differs: no card",
       {card("Visa", 1.0)},
       R"({"amount": 5, "paid_with_card": "VISA"})",
       {card("Visa", 1.0)}},
      {"two cards of one name: the first",
       {card("Amex", 2.0), card("Visa", 1.0), card("Visa", 7.0)},
       R"({"amount": 5, "paid_with_card": "Visa"})",
       {card("Amex", 2.0), card("Visa", 6.0), card("Visa", 7.0)}},
      {"a balance held as text",
       {card("Visa", 0.0, {{"balance", "10"}})},
       R"({"amount": 2.5, "paid_with_card": "Visa"})",
       {card("Visa", 12.5)}},
      {"a card without balance",
       {J(R"({"name": "Visa"})")},
       R"({"amount": 4, "paid_with_card": "Visa"})",
       {J(R"({"name": "Visa", "balance": 4.0})")}},
      {"a negative amount lowers it",
       {card("Visa", 10.0)},
       R"({"amount": -2.5, "paid_with_card": "Visa"})",
       {card("Visa", 7.5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestService ts;
    // The first argument of with_period edits the period and the second the top level, which is
    // where the profiles and their cards live.
    json::object doc =
        with_period({}, {{"profiles", json::array{profile("Alex", {{"cards", c.cards}})}}});
    ts.write_doc(doc);
    ASSERT_EQ(ts.post(XADD, c.body).status, 200);
    json::object body = J(c.body).as_object();
    // The stored amount is the body's number as a double, so 5 becomes 5.0, and is_purchase is
    // true in every case, including the one where no card matched.
    list(slot0(doc), "additional_expenses")
        .push_back(added({{"amount", body.at("amount").to_number<double>()},
                          {"paid_with_card", body.at("paid_with_card")},
                          {"is_purchase", true}}));
    // Only the cards list of the first profile differs from the document as written.
    first_profile(doc)["cards"] = c.cards_after;
    expect_file(ts, doc);
  }
}

// The expense is recorded even when no card can be charged; without an active
// profile no card is looked at.
TEST_F(Expenses, CardPurchaseWithoutAMatchingCardOrProfileStillRecordsThePurchase) {
  // With 0 the profile exists but "Mastercard" names no card. With 3 and -1 no profile sits at
  // that position, so even the matching "Visa" keeps its balance of 1.0.
  for (json::value active : {json::value(0), json::value(3), json::value(-1)}) {
    SCOPED_TRACE(json::serialize(active));
    TestService ts;
    json::object doc = with_period(
        {},
        {{"profiles", json::array{profile("Alex", {{"cards", json::array{card("Visa", 1.0)}}})}},
         {"active_profile", active}});
    // The slot is under the active position, so that it is found.
    current(doc)["profiles"] = json::object{{std::to_string(active.to_number<int>()), slot()}};
    ts.write_doc(doc);
    const char* body = active == 0 ? R"({"amount": 5, "paid_with_card": "Mastercard"})"
                                   : R"({"amount": 5, "paid_with_card": "Visa"})";
    expect_ok(ts.post(XADD, body));
    // The period's profiles map holds only the one slot just set, so begin() is that slot whatever
    // its key.
    json::object& s = current(doc)["profiles"].as_object().begin()->value().as_object();
    list(s, "additional_expenses")
        .push_back(added({{"amount", 5.0},
                          {"paid_with_card", J(body).at("paid_with_card")},
                          {"is_purchase", true}}));
    expect_file(ts, doc);
  }
}

// No slot for the active profile: the lookup gives a record that is never
// stored, so adds answer ok and keep nothing but a card's raised balance.
TEST_F(Expenses, WithoutASlotForTheActiveProfileOnlyTheCardBalanceIsStored) {
  // The period has a slot only under "0" while active_profile is 1, so the slot lookup misses
  // while Sam's cards are still found through the profiles list.
  TestService ts;
  json::object doc = with_period(
      {{"profiles",
        json::object{{"0", slot({{"additional_expenses", json::array{LUNCH}},
                                 {"additional_incomes", json::array{income("Gift", 20.0)}}})}}}},
      {{"profiles",
        json::array{profile("Alex"), profile("Sam", {{"cards", json::array{card("Visa", 1.0)}}})}},
       {"active_profile", 1}});
  ts.write_doc(doc);
  expect_ok(ts.post(XADD, R"({"amount": 5, "reason": "lost"})"));
  expect_ok(ts.post(IADD, R"({"amount": 5, "description": "lost"})"));
  // Both adds answered ok, yet the file equals the document as first written.
  expect_file(ts, doc);
  expect_ok(ts.post(XADD, R"({"amount": 2.2, "paid_with_card": "Visa"})"));
  // Sam's Visa goes from 1.0 to 3.2 even though the expense itself is not kept.
  doc["profiles"].as_array()[1].as_object()["cards"] = json::array{card("Visa", 3.2)};
  expect_file(ts, doc);
  std::string before = write_compact(ts, doc);
  // The deletes act on the missing slot, so index 0 removes nothing although slot "0" holds
  // entries.
  expect_ok_unchanged(ts, XDEL, "{}", before);
  expect_ok_unchanged(ts, IDEL, "{}", before);
}

TEST_F(Expenses, WithoutACurrentPeriodAllFourRefuseWhateverTheBody) {
  // Null, a name with no period and a number all count as having no current period.
  for (json::value name : {json::value(nullptr), json::value("Gone"), json::value(0)}) {
    TestService ts;
    std::string before = write_compact(
        ts,
        with_period({{"profiles",
                      json::object{{"0", slot({{"additional_expenses", json::array{LUNCH}}})}}}},
                    {{"current_period", name}}));
    for (const char* path : {XADD, XDEL, IADD, IDEL})
      for (const char* body : {"{}", R"({"index": 0})", "null", "[1]", "\"x\""}) {
        SCOPED_TRACE(std::string(path) + " " + body);
        expect_refusal(ts.post(path, body), 400, "No period");
        EXPECT_EQ(*ts.raw(), before);
      }
  }
}

// Only the expense add honours the lock, and it refuses before reading the
// body or the active profile.
TEST_F(Expenses, OnALockedPeriodOnlyTheExpenseAddIsRefused) {
  TestService ts;
  json::object doc = with_period(
      {{"locked", true},
       {"joint_allocated", J(R"({"Bills": 140.0})")},
       {"transfers",
        json::array{topup_transfer("Top-Up (Me: 20.00, Partner: 20.00)", 40.0, "Bills")}},
       {"profiles",
        json::object{{"0", slot({{"additional_expenses",
                                  json::array{contribution("Bills", 24.0, 40.0), LUNCH}},
                                 {"additional_incomes", json::array{income("Gift", 20.0)}}})}}}},
      {{"profiles", json::array{profile("Alex", {{"cards", json::array{card("Visa", 1.0)}}})}}});
  // FailuresWriteNothing shows an active_profile of "x" makes an add fail; the add answering
  // "Locked" here instead shows the lock is checked first.
  std::string before = write_compact(ts, with(doc, {{"active_profile", "x"}}));
  for (const char* body : {R"({"amount": 5, "paid_with_card": "Visa"})", "null", "[1]"}) {
    expect_refusal(ts.post(XADD, body), 400, "Locked");
    EXPECT_EQ(*ts.raw(), before);
  }
  // The document is written again without the bad active profile so that the three other routes
  // can run.
  ts.write_doc(doc);
  // Deleting the contribution on a locked period still withdraws it: Bills goes from 140.0 to
  // 100.0 and the 40 top-up transfer goes.
  expect_ok(ts.post(XDEL, R"({"index": 0})"));
  expect_ok(ts.post(IADD, R"({"description": "d", "amount": 1})"));
  expect_ok(ts.post(IDEL, R"({"index": 0})"));
  list(slot0(doc), "additional_expenses") = json::array{LUNCH};
  current(doc)["joint_allocated"] = J(R"({"Bills": 100.0})");
  current(doc)["transfers"] = json::array();
  // The add appends "d" after Gift and the delete of index 0 removes Gift, leaving only "d".
  list(slot0(doc), "additional_incomes") = json::array{income("d", 1.0)};
  expect_file(ts, doc);
}

TEST_F(Expenses, DeleteTakesAWholeNumberIndexAndLeavesEverythingElse) {
  // A card purchase, a savings contribution and an entry marked as a top-up without a category:
  // deleting any of them leaves the card at 20.0, Emergency at 50.0, the allocation, the leftover
  // and the transfer as they were.
  json::object purchase =
      expense("Shoes", 20.0, {{"paid_with_card", "Visa"}, {"is_purchase", true}});
  json::object saving =
      expense("Savings contribution" + EM + "Emergency", 50.0, {{"topup_amount", 0}});
  json::object marked = expense("Marked", 3.0, {{"is_topup", true}});  // no category: a plain entry
  const json::array entries{LUNCH, purchase, saving, marked, TAXI};
  json::object base = with_period(
      {{"joint_allocated", J(R"({"Bills": 100.0})")},
       {"joint_leftover", 7.0},
       {"transfers", json::array{topup_transfer("Top-Up (Me: 3.00)", 3.0, "")}},
       {"profiles", json::object{{"0", slot({{"additional_expenses", entries},
                                             {"savings", J(R"({"Emergency": 50.0})")}})}}}},
      {{"profiles", json::array{profile("Alex", {{"cards", json::array{card("Visa", 20.0)}}})}}});
  // Index coercion: a missing index is 0, -0.5 and 1.9 are cut toward zero to 0 and 1, and the
  // texts "1" and " 3 " are read as whole numbers despite the spaces.
  const std::pair<const char*, std::size_t> deletes[] = {{"{}", 0},
                                                         {R"({"index": -0.5})", 0},
                                                         {R"({"index": 1.9})", 1},
                                                         {R"({"index": "1"})", 1},
                                                         {R"({"index": 2})", 2},
                                                         {R"({"index": " 3 "})", 3},
                                                         {R"({"index": 4})", 4}};
  for (const auto& [body, gone] : deletes) {
    SCOPED_TRACE(body);
    TestService ts;
    ts.write_doc(base);
    expect_ok(ts.post(XDEL, body));
    json::object doc = base;
    json::array& left = list(slot0(doc), "additional_expenses");
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(gone));
    expect_file(ts, doc);
  }
  TestService ts;
  std::string before = write_compact(ts, base);
  // Indexes outside the five entries, given as a number or as text, answer ok and write nothing.
  for (const char* body : {R"({"index": -1})", R"({"index": 5})", R"({"index": "5"})"})
    expect_ok_unchanged(ts, XDEL, body, before);
  // Texts that are not whole numbers, and null, fail, although the number 1.9 is accepted.
  for (const char* body : {R"({"index": "x"})", R"({"index": null})", R"({"index": "1.5"})"})
    expect_failure(ts, XDEL, body, before);
  // A period with no slot at all: the delete answers ok and changes nothing.
  before = write_compact(ts, with_period({}));
  expect_ok_unchanged(ts, XDEL, "{}", before);
}

// The worked example: Bills at 140.0 after a top-up of 40 whose contribution
// is 24.0, and a top-up transfer of that category.
struct ContributionCase {
  // Label shown by SCOPED_TRACE.
  const char* what;
  json::object entry;
  // JSON text of the period's joint_allocated before the delete; allocated_after is the text
  // expected afterwards.
  const char* allocated;
  // The period's transfers before the delete; transfers_after lists those expected to remain, in
  // order.
  json::array transfers;
  const char* allocated_after;
  json::array transfers_after;
};

TEST_F(Expenses, DeletingATopUpContributionWithdrawsItsAllocationAndMatchingTransfers) {
  const json::object bills40 = topup_transfer("Top-Up (Me: 20.00, Partner: 20.00)", 40.0, "Bills");
  const json::object bills50 = topup_transfer("Top-Up (Me: 30.00, Partner: 20.00)", 50.0, "Bills");
  const json::object bills40_005 = with(bills40, {{"topup_amount", 40.005}});
  const json::object bills39_99 = with(bills40, {{"topup_amount", 39.99}});
  const json::object half_51 = with(bills40, {{"topup_amount", 0.51}});
  const json::object half_495 = with(bills40, {{"topup_amount", 0.495}});
  const json::object food40 = topup_transfer("Top-Up (Me: 40.00)", 40.0, "Food");
  // bills50 carries 40 in amount, while its topup_amount of 50 would not match.
  const json::object by_amount = with(bills50, {{"amount", 40.0}});  // no topup_amount: its amount
  // Erasing topup_amount makes the transfer's amount the only value compared.
  json::object by_amount_stored = by_amount;
  by_amount_stored.erase("topup_amount");
  const json::object not_topup = with(bills40, {{"is_topup", false}});
  const json::object j2p =
      j2p_transfer("Joint (Bills)" + ARROW + "Personal income", 40.0, "", "personal", "", "");
  // An entry without topup_amount, so its amount of 24.0 is what gets withdrawn and matched.
  json::object no_topup_amount = contribution("Bills", 24.0, 0.0);
  no_topup_amount.erase("topup_amount");
  // Worked numbers: 40.005 - 40 and 40 - 39.99 both come out below 0.01, so both transfers go,
  // while 0.51 - 0.5 comes out just above 0.01 and that transfer stays. 30 - 40 is floored to 0.0,
  // and 0.1 - 0.104 rounds to a negative zero that the floor turns into 0.0. 3.3 - 1.1 is
  // 2.1999999999999997 before rounding to 2.2, and 140 - 24 is 116.
  const ContributionCase cases[] = {
      {"the worked example",
       contribution("Bills", 24.0, 40.0),
       R"({"Bills": 140.0})",
       {bills40},
       R"({"Bills": 100.0})",
       {}},
      {"a transfer 10 away stays",
       contribution("Bills", 24.0, 40.0),
       R"({"Bills": 140.0})",
       {bills50},
       R"({"Bills": 100.0})",
       {bills50}},
      {"40.005 and 39.99 are within 0.01 of 40 as doubles",
       contribution("Bills", 24.0, 40.0),
       R"({"Bills": 140.0})",
       {bills40_005, bills39_99},
       R"({"Bills": 100.0})",
       {}},
      {"0.51 is 0.01 away from 0.5 and stays, 0.495 goes",
       contribution("Bills", 0.3, 0.5),
       R"({"Bills": 140.5})",
       {half_51, half_495},
       R"({"Bills": 140.0})",
       {half_51}},
      {"floored at 0.0",
       contribution("Bills", 24.0, 40.0),
       R"({"Bills": 30.0, "Food": 5.0})",
       {bills40},
       R"({"Bills": 0.0, "Food": 5.0})",
       {}},
      {"rounded, then floored: no -0.0",
       contribution("Bills", 24.0, 0.104),
       R"({"Bills": 0.1})",
       {},
       R"({"Bills": 0.0})",
       {}},
      {"rounded: 3.3 - 1.1 is 2.2",
       contribution("Bills", 24.0, 1.1),
       R"({"Bills": 3.3})",
       {},
       R"({"Bills": 2.2})",
       {}},
      {"no allocation key: none added, transfers still go",
       contribution("Bills", 24.0, 40.0),
       R"({"Food": 5.0})",
       {bills40, food40},
       R"({"Food": 5.0})",
       {food40}},
      {"every match goes, others keep their order",
       contribution("Bills", 24.0, 40.0),
       R"({"Bills": 140.0})",
       {bills40, j2p, not_topup, bills40, food40},
       R"({"Bills": 100.0})",
       {j2p, not_topup, food40}},
      {"a transfer without topup_amount compares its amount",
       contribution("Bills", 24.0, 40.0),
       R"({"Bills": 140.0})",
       {by_amount_stored},
       R"({"Bills": 100.0})",
       {}},
      {"an entry without topup_amount uses its amount",
       no_topup_amount,
       R"({"Bills": 140.0})",
       {with(bills40, {{"topup_amount", 24.0}}), bills40},
       R"({"Bills": 116.0})",
       {bills40}},
      {"marks held as other values",
       with(contribution("Bills", 24.0, 40.0), {{"is_topup", "yes"}}),
       R"({"Bills": 140.0})",
       {with(bills40, {{"is_topup", 1}})},
       R"({"Bills": 100.0})",
       {}},
      {"no category: a plain entry",
       with(contribution("Bills", 24.0, 40.0), {{"topup_category", ""}}),
       R"({"Bills": 140.0})",
       {bills40},
       R"({"Bills": 140.0})",
       {bills40}},
      {"not marked: a plain entry",
       with(contribution("Bills", 24.0, 40.0), {{"is_topup", false}}),
       R"({"Bills": 140.0})",
       {bills40},
       R"({"Bills": 140.0})",
       {bills40}},
  };
  for (const ContributionCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestService ts;
    // joint_leftover is set to 10.0 and no case changes it, so the delete never touches it.
    json::object doc = with_period(
        {{"joint_allocated", J(c.allocated)},
         {"joint_leftover", 10.0},
         {"transfers", c.transfers},
         {"profiles", json::object{{"0", slot({{"additional_expenses",
                                                json::array{LUNCH, c.entry, TAXI}}})}}}});
    ts.write_doc(doc);
    // Index 1 is the case's entry, between LUNCH and TAXI.
    expect_ok(ts.post(XDEL, R"({"index": 1})"));
    list(slot0(doc), "additional_expenses") = json::array{LUNCH, TAXI};
    current(doc)["joint_allocated"] = J(c.allocated_after);
    current(doc)["transfers"] = c.transfers_after;
    expect_file(ts, doc);
  }
}

TEST_F(Expenses, DeletingATopUpContributionGivesAPeriodWithoutTransfersAnEmptyList) {
  TestService ts;
  json::object doc = with_period(
      {{"joint_allocated", J(R"({"Bills": 140.0})")},
       {"profiles",
        json::object{{"0", slot({{"additional_expenses",
                                  json::array{contribution("Bills", 24.0, 40.0)}}})}}}});
  // Starting without a transfers key shows that the delete writes an empty list rather than
  // leaving the key absent.
  current(doc).erase("transfers");
  ts.write_doc(doc);
  expect_ok(ts.post(XDEL, "{}"));
  list(slot0(doc), "additional_expenses").clear();
  current(doc)["joint_allocated"] = J(R"({"Bills": 100.0})");
  current(doc)["transfers"] = json::array();
  expect_file(ts, doc);
}

TEST_F(Expenses, IncomeAddAndDelete) {
  TestService ts;
  // One service runs through every step, so each add and delete sees the list the previous step
  // left.
  json::object doc = with_period(
      {{"profiles",
        json::object{{"0", slot({{"additional_incomes", json::array{income("Gift", 20.0)}}})}}}});
  ts.write_doc(doc);
  // The texts " Bonus " and 5 are kept exactly as sent, "12.5" becomes 12.5 and "1,5" becomes 0.0,
  // while allocated_to is kept even when it is null.
  const std::pair<const char*, json::object> adds[] = {
      {"{}", income("", 0.0)},
      {R"({"description": " Bonus ", "amount": "12.5", "allocated_to": null})",
       income(" Bonus ", 12.5, nullptr)},
      {R"({"description": 5, "amount": "1,5", "allocated_to": "Savings"})",
       income(5, 0.0, "Savings")},
  };
  for (const auto& [body, stored] : adds) {
    SCOPED_TRACE(body);
    expect_ok(ts.post(IADD, body));
    list(slot0(doc), "additional_incomes").push_back(stored);
    expect_file(ts, doc);
  }
  // Trace: after the adds the list is Gift, "", Bonus, 5. Index 1.9 removes "", "2" removes 5, and
  // a missing index removes Gift, leaving Bonus.
  const std::pair<const char*, std::size_t> deletes[] = {
      {R"({"index": 1.9})", 1}, {R"({"index": "2"})", 2}, {"{}", 0}};
  for (const auto& [body, gone] : deletes) {
    SCOPED_TRACE(body);
    expect_ok(ts.post(IDEL, body));
    json::array& left = list(slot0(doc), "additional_incomes");
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(gone));
    expect_file(ts, doc);
  }
  std::string before = write_compact(ts, doc);
  // With only Bonus left, -1 and 1 are both outside the list.
  for (const char* body : {R"({"index": -1})", R"({"index": 1})"})
    expect_ok_unchanged(ts, IDEL, body, before);
  // "0.0" is text that is not a whole number, so it fails even though its value is 0.
  expect_failure(ts, IDEL, R"({"index": "0.0"})", before);

  // A slot without the list gets one.
  json::object s = slot();
  // The slot keeps every other default field, so only the missing income list is created.
  s.erase("additional_incomes");
  doc = with_period({{"profiles", json::object{{"0", s}}}});
  ts.write_doc(doc);
  expect_ok(ts.post(IADD, R"({"amount": 3})"));
  slot0(doc)["additional_incomes"] = json::array{income("", 3.0)};
  expect_file(ts, doc);
}

TEST_F(Expenses, FailuresWriteNothing) {
  // The first card has no name and sits before the Visa that the purchase below names.
  json::object doc = with_period(
      {{"joint_allocated", J(R"({"Bills": 140.0})")},
       {"profiles",
        json::object{
            {"0", slot({{"additional_expenses", json::array{contribution("Bills", 24.0, 40.0)}},
                        {"additional_incomes", json::array{income("Gift", 2.0)}}})}}}},
      {{"profiles", json::array{profile("Alex", {{"cards", json::array{J(R"({"balance": 1.0})"),
                                                                       card("Visa", 2.0)}}})}}});
  TestService ts;
  std::string before = write_compact(ts, doc);
  for (const char* path : {XADD, XDEL, IADD, IDEL})
    for (const char* body : {"null", "[]", "7", "\"x\"", "false"})
      expect_failure(ts, path, body, before);
  // A card without a name before the one that matches.
  expect_failure(ts, XADD, R"({"amount": 5, "paid_with_card": "Visa"})", before);
  // An active_profile that is not a whole number, even for an index outside the list.
  for (const char* active : {"\"x\"", "null", "\"1.5\"", "[]"}) {
    // Each bad active_profile is written first, so the file text before is the one to keep.
    before = write_compact(ts, with(doc, {{"active_profile", J(active)}}));
    for (const char* path : {XADD, IADD}) expect_failure(ts, path, R"({"amount": 5})", before);
    // Index 9 is past every list, yet the delete still fails, so the active profile is read before
    // the index.
    for (const char* path : {XDEL, IDEL}) expect_failure(ts, path, R"({"index": 9})", before);
  }
}

}  // namespace
