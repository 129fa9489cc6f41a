/*
 * Tests the joint-account transfer routes, joint to personal, top-up and transfer delete, together
 * with the personal expense delete where it meets a top-up. Joint to personal books a joint
 * transaction, a personal income or a savings pot amount, an optional card balance rise and a
 * transfer record. A top-up raises allocations and the leftover, books the user's share of each
 * allocation as a contribution in the active profile's slot and appends a transfer. Transfer
 * delete removes one transfer and, for a top-up, withdraws only the contributions it can tie to
 * that top-up, lowering the allocations they stand for.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "joint/joint_fixture.h"

using namespace money;

namespace {

const char* const J2P = "/api/transfer/joint_to_personal";
const char* const TOPUP = "/api/transfer/topup";
const char* const TDEL = "/api/transfer/delete";
// XDEL, the personal expense delete, shows how deleting a contribution meets its transfer.
const char* const XDEL = "/api/personal/expense/delete";

// A plain expense at position 0 of the slot's list, so contributions follow it and XDEL at index 1
// reaches the first one.
const json::object LUNCH = expense("Lunch", 8.5);
const json::object OLD_TX = joint_tx("01/03/2025", "Bills", "Power", 60.0, "");

// Each fixture runs requests at noon of the fixed day, so records booked today carry TODAY_DAY or
// TODAY_SLASH.
class JointToPersonal : public OnToday {};
class TopUp : public OnToday {};
class TransferDelete : public OnToday {};

// ---------------------------------------------------------------- joint to personal

json::object j2p_household(const json::object& slot_changes = {}) {
  // Slot "0" starts with one income and an Emergency pot of 1.1. The first profile owns a card
  // actually named "None" (5.0) ahead of "Visa" (10.0), so the no-card words must be told from
  // real names. slot_changes overrides slot keys.
  return with_period(
      {{"joint_transactions", json::array{OLD_TX}},
       {"profiles",
        json::object{{"0", slot(with({{"additional_incomes", json::array{income("Gift", 20.0)}},
                                      {"savings", J(R"({"Emergency": 1.1})")}},
                                     slot_changes))}}}},
      {{"profiles", json::array{profile("Alex", {{"cards", json::array{card("None", 5.0),
                                                                       card("Visa", 10.0)}}})}}});
}

TEST_F(JointToPersonal, ToPersonalIncomeWithAndWithoutNoteAndCard) {
  struct Case {
    const char* body;
    json::object tx, inc, transfer;
    double visa;
  };
  // An empty body gives empty texts, the type "Joint ()" and the personal income destination, and
  // touches no card. A note follows EM in the transaction reason and the income description but
  // stays bare in notes and the transfer, and a named card gains the amount (10.0 + 12.5 = 22.5).
  const Case cases[] = {
      {"{}", joint_tx(TODAY_SLASH, "", "Transfer to personal", 0.0, ""),
       income("Transfer from joint ()", 0.0),
       j2p_transfer("Joint ()" + ARROW + "Personal income", 0.0, "", "personal", "", ""), 10.0},
      {R"({"amount": 12.5, "category": "Groceries", "dest": "Personal income", "card": "Visa",
           "note": "refund"})",
       joint_tx(TODAY_SLASH, "Groceries", "Transfer to personal" + EM + "refund", 12.5, "refund"),
       income("Transfer from joint (Groceries)" + EM + "refund", 12.5),
       j2p_transfer("Joint (Groceries)" + ARROW + "Personal income + Visa", 12.5, "refund",
                    "personal", "", "Visa"),
       22.5},
      {R"({"amount": "7", "category": "Groceries"})",
       joint_tx(TODAY_SLASH, "Groceries", "Transfer to personal", 7.0, ""),
       income("Transfer from joint (Groceries)", 7.0),
       j2p_transfer("Joint (Groceries)" + ARROW + "Personal income", 7.0, "", "personal", "", ""),
       10.0},
      // "None", "" and null name no card, though a card is called None.
      {R"({"amount": 1, "category": "B", "card": ""})",
       joint_tx(TODAY_SLASH, "B", "Transfer to personal", 1.0, ""),
       income("Transfer from joint (B)", 1.0),
       j2p_transfer("Joint (B)" + ARROW + "Personal income", 1.0, "", "personal", "", ""), 10.0},
      {R"({"amount": 1, "category": "B", "card": null, "note": null})",
       joint_tx(TODAY_SLASH, "B", "Transfer to personal", 1.0, nullptr),
       income("Transfer from joint (B)", 1.0),
       j2p_transfer("Joint (B)" + ARROW + "Personal income", 1.0, nullptr, "personal", "", ""),
       10.0},
      // A card name that matches none still shows in the transfer.
      {R"({"amount": 1, "category": "B", "card": "VISA"})",
       joint_tx(TODAY_SLASH, "B", "Transfer to personal", 1.0, ""),
       income("Transfer from joint (B)", 1.0),
       j2p_transfer("Joint (B)" + ARROW + "Personal income + VISA", 1.0, "", "personal", "",
                    "VISA"),
       10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    TestService ts;
    json::object doc = j2p_household();
    ts.write_doc(doc);
    expect_ok(ts.post(J2P, c.body));
    // Each record is appended where the service appends it: the joint transaction and transfer in
    // the period, the income in slot "0".
    list(current(doc), "joint_transactions").push_back(c.tx);
    list(slot0(doc), "additional_incomes").push_back(c.inc);
    list(current(doc), "transfers").push_back(c.transfer);
    // Position 1 of the first profile's cards is Visa; its balance is set whether or not the case
    // changed it.
    list(first_profile(doc), "cards")[1].as_object()["balance"] = c.visa;
    expect_file(ts, doc);
  }
}

TEST_F(JointToPersonal, AnyOtherDestinationIsASavingsPotAddedRounded) {
  TestService ts;
  json::object doc = j2p_household();
  ts.write_doc(doc);
  struct Step {
    const char* body;
    const char* pot;
    double pot_after;
    double amount;
    double visa;
  };
  // Steps build on one file. The pot sum is rounded to cents, so 1.1 + 2.2 gives 3.3. "personal
  // income" differs from "Personal income" only in case, so it is a pot. 10.555 lands as 10.55 in
  // the new pot and raises Visa to 20.55, while the joint transaction and transfer keep 10.555.
  const Step steps[] = {
      {R"({"amount": 2.2, "category": "Bills", "dest": "Emergency"})", "Emergency", 3.3, 2.2, 10.0},
      {R"({"amount": 25, "category": "Bills", "dest": "personal income"})", "personal income", 25.0,
       25.0, 10.0},
      {R"({"amount": 10.555, "category": "Bills", "dest": "New", "card": "Visa"})", "New", 10.55,
       10.555, 20.55},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.body);
    expect_ok(ts.post(J2P, s.body));
    // Assigning through the map replaces Emergency's value where it stands and appends a new pot
    // at the end.
    slot0(doc)["savings"].as_object()[s.pot] = s.pot_after;
    list(current(doc), "joint_transactions")
        .push_back(joint_tx(TODAY_SLASH, "Bills", "Transfer to personal", s.amount, ""));
    // A step that names Visa shows as a changed balance, and only then does the type carry " +
    // Visa".
    bool card = s.visa != 10.0;
    list(current(doc), "transfers")
        .push_back(j2p_transfer("Joint (Bills)" + ARROW + s.pot + (card ? " + Visa" : ""), s.amount,
                                "", "savings", s.pot, card ? "Visa" : ""));
    list(first_profile(doc), "cards")[1].as_object()["balance"] = s.visa;
    expect_file(ts, doc);
  }

  // A slot without savings gets the map; a period without transfers the list.
  doc = j2p_household();
  slot0(doc).erase("savings");
  current(doc).erase("transfers");
  ts.write_doc(doc);
  // The pot map is created holding just this amount, 3.0, and the transfer list holding just this
  // record.
  expect_ok(ts.post(J2P, R"({"amount": 3, "category": "Bills", "dest": "Emergency"})"));
  list(current(doc), "joint_transactions")
      .push_back(joint_tx(TODAY_SLASH, "Bills", "Transfer to personal", 3.0, ""));
  slot0(doc)["savings"] = J(R"({"Emergency": 3.0})");
  current(doc)["transfers"] = json::array{
      j2p_transfer("Joint (Bills)" + ARROW + "Emergency", 3.0, "", "savings", "Emergency", "")};
  expect_file(ts, doc);
}

// Without a slot for the active profile the income is lost; the joint
// transaction, the card and the transfer are stored.
TEST_F(JointToPersonal, WithoutASlotTheIncomeIsLostAndTheRestStored) {
  TestService ts;
  json::object doc = j2p_household();
  // A second profile with its own Visa becomes active; the period has no slot "1".
  doc["profiles"].as_array().push_back(profile("Sam", {{"cards", json::array{card("Visa", 1.0)}}}));
  doc["active_profile"] = 1;
  ts.write_doc(doc);
  expect_ok(ts.post(J2P, R"({"amount": 2, "category": "B", "card": "Visa"})"));
  list(current(doc), "joint_transactions")
      .push_back(joint_tx(TODAY_SLASH, "B", "Transfer to personal", 2.0, ""));
  // The active profile's card takes the amount (1.0 + 2.0 = 3.0), Alex's Visa of the same name
  // stays at 10.0, and no income is written anywhere.
  doc["profiles"].as_array()[1].as_object()["cards"] = json::array{card("Visa", 3.0)};
  list(current(doc), "transfers")
      .push_back(j2p_transfer("Joint (B)" + ARROW + "Personal income + Visa", 2.0, "", "personal",
                              "", "Visa"));
  expect_file(ts, doc);
}

TEST_F(JointToPersonal, RefusedWithoutACurrentPeriodOrOnALockedOne) {
  // A missing or unknown current period refuses with the combined message, non-object bodies
  // included.
  for (json::object changes :
       {json::object{{"current_period", nullptr}}, json::object{{"current_period", "Gone"}}}) {
    TestService ts;
    std::string before = write_compact(ts, with(j2p_household(), changes));
    for (const char* body : {"{}", R"({"amount": 5, "card": "Visa"})", "null", "[]"}) {
      expect_refusal(ts.post(J2P, body), 400, "No period or locked");
      EXPECT_EQ(*ts.raw(), before);
    }
  }
  // A lock given as text or a fraction still refuses.
  for (const char* locked : {"true", "\"yes\"", "0.5"}) {
    TestService ts;
    json::object doc = j2p_household();
    current(doc)["locked"] = J(locked);
    std::string before = write_compact(ts, doc);
    expect_refusal(ts.post(J2P, R"({"amount": 5, "card": "Visa"})"), 400, "No period or locked");
    EXPECT_EQ(*ts.raw(), before);
  }
}

TEST_F(JointToPersonal, FailuresWriteNothing) {
  TestService ts;
  json::object doc = j2p_household();
  list(first_profile(doc), "cards")[0] = J(R"({"balance": 1.0})");  // no name, before Visa
  std::string before = write_compact(ts, doc);
  // With a nameless card ahead of Visa, naming Visa fails the request and nothing is written.
  expect_failure(ts, J2P, R"({"amount": 5, "card": "Visa"})", before);
  for (const char* body : {"null", "[]", "0", "\"x\""}) expect_failure(ts, J2P, body, before);
  expect_failure(ts, J2P, R"({"dest": ["pot"]})", before);
  // An active_profile that is not a number fails even an empty body.
  before = write_compact(ts, with(doc, {{"active_profile", "x"}}));
  expect_failure(ts, J2P, "{}", before);
  current(doc).erase("joint_transactions");
  before = write_compact(ts, doc);
  expect_failure(ts, J2P, R"({"amount": 5})", before);
}

// ---------------------------------------------------------------- top-up

// Bills at 100.0 with a share of 60.0, no transfers, one plain expense.
json::object topup_household() {
  return with_period(
      {{"joint_allocated", J(R"({"Bills": 100.0})")},
       {"joint_share_pct", J(R"({"Bills": 60.0})")},
       {"profiles", json::object{{"0", slot({{"additional_expenses", json::array{LUNCH}}})}}}});
}

// One top-up case: the body, the joint_allocated map expected after it as JSON text, the
// contributions appended to the slot, the expected leftover, and the transfer's type, total and
// topup_category. The category is set when the body allocates to exactly one member and is empty
// otherwise.
struct TopUpCase {
  const char* body;
  const char* allocated_after;
  json::array contributions;
  double leftover_after;
  const char* type;
  double total;
  const char* category;
};

TEST_F(TopUp, BooksSharesRaisesAllocationsAndLeftoverAndAppendsTheTransfer) {
  // The total is me plus partner with negatives counted (-5 + 20 = 15). Each positive allocation
  // raises its category and, when me_amount is positive, books the share pct of it as a
  // contribution; the pct is 50 where the share map lacks the category. The leftover is the total
  // less all allocations, negatives included: 30 - (40 - 10) = 0. The type names only positive
  // amounts, with two decimals.
  const TopUpCase cases[] = {
      // The worked example: 60 % of 40 is the user's 24.0; 50 - 40 goes to the leftover.
      {R"({"me_amount": 30, "partner_amount": 20, "allocations": {"Bills": 40}})",
       R"({"Bills": 140.0})",
       {contribution("Bills", 24.0, 40.0)},
       10.0,
       "Top-Up (Me: 30.00, Partner: 20.00)",
       50.0,
       "Bills"},
      {R"({"me_amount": 20, "partner_amount": 20, "allocations": {"Bills": 40}})",
       R"({"Bills": 140.0})",
       {contribution("Bills", 24.0, 40.0)},
       0.0,
       "Top-Up (Me: 20.00, Partner: 20.00)",
       40.0,
       "Bills"},
      // Two categories, one without a share entry (50).
      {R"({"me_amount": 30, "partner_amount": 30, "allocations": {"Bills": 40, "Food": 20}})",
       R"({"Bills": 140.0, "Food": 20.0})",
       {contribution("Bills", 24.0, 40.0), contribution("Food", 10.0, 20.0)},
       0.0,
       "Top-Up (Me: 30.00, Partner: 30.00)",
       60.0,
       ""},
      // The user paid nothing: no contribution, the allocation still rises.
      {R"({"me_amount": 0, "partner_amount": 40, "allocations": {"Bills": 40}})",
       R"({"Bills": 140.0})",
       {},
       0.0,
       "Top-Up (Partner: 40.00)",
       40.0,
       "Bills"},
      // Amounts at or below zero change no allocation but count in the leftover.
      {R"({"me_amount": 15, "partner_amount": 15, "allocations": {"Bills": 40, "Food": -10}})",
       R"({"Bills": 140.0})",
       {contribution("Bills", 24.0, 40.0)},
       0.0,
       "Top-Up (Me: 15.00, Partner: 15.00)",
       30.0,
       ""},
      {R"({"me_amount": 10, "allocations": {"Bills": 0}})",
       R"({"Bills": 100.0})",
       {},
       10.0,
       "Top-Up (Me: 10.00)",
       10.0,
       "Bills"},
      {R"({"me_amount": 10, "partner_amount": 10, "allocations": {"Bills": 0, "Food": 5}})",
       R"({"Bills": 100.0, "Food": 5.0})",
       {contribution("Food", 2.5, 5.0)},
       15.0,
       "Top-Up (Me: 10.00, Partner: 10.00)",
       20.0,
       ""},
      {"{}", R"({"Bills": 100.0})", {}, 0.0, "Top-Up ()", 0.0, ""},
      {R"({"me_amount": -5, "partner_amount": 20, "allocations": {"Bills": 10}})",
       R"({"Bills": 110.0})",
       {},
       5.0,
       "Top-Up (Partner: 20.00)",
       15.0,
       "Bills"},
      // Portions are rounded: 60 % of 0.01 is 0.006, booked as 0.01; of 0.005, 0.003, not booked.
      {R"({"me_amount": 0.01, "allocations": {"Bills": 0.01}})",
       R"({"Bills": 100.01})",
       {contribution("Bills", 0.01, 0.01)},
       0.0,
       "Top-Up (Me: 0.01)",
       0.01,
       "Bills"},
      {R"({"me_amount": 0.005, "allocations": {"Bills": 0.005}})",
       R"({"Bills": 100.0})",
       {},
       0.0,
       "Top-Up (Me: 0.01)",
       0.005,
       "Bills"},
      // Amounts as text; the type's two decimals without separators.
      {R"({"me_amount": "1234.5", "partner_amount": "0.125", "allocations": {"Bills": "40"}})",
       R"({"Bills": 140.0})",
       {contribution("Bills", 24.0, 40.0)},
       1194.62,
       "Top-Up (Me: 1234.50, Partner: 0.12)",
       1234.625,
       "Bills"},
      // Members in body order, new categories at the end of the map.
      {R"({"me_amount": 40, "allocations": {"Zeta": 10, "Alpha": 20, "Bills": 10}})",
       R"({"Bills": 110.0, "Zeta": 10.0, "Alpha": 20.0})",
       {contribution("Zeta", 5.0, 10.0), contribution("Alpha", 10.0, 20.0),
        contribution("Bills", 6.0, 10.0)},
       0.0,
       "Top-Up (Me: 40.00)",
       40.0,
       ""},
  };
  for (const TopUpCase& c : cases) {
    SCOPED_TRACE(c.body);
    TestService ts;
    json::object doc = topup_household();
    ts.write_doc(doc);
    expect_ok(ts.post(TOPUP, c.body));
    // The whole map is replaced by the expected text, so the order of new categories is checked
    // too.
    current(doc)["joint_allocated"] = J(c.allocated_after);
    for (const json::value& e : c.contributions)
      list(slot0(doc), "additional_expenses").push_back(e);
    // The leftover is rounded to cents: 1234.625 - 40 is expected as 1194.62, while the transfer
    // total keeps 1234.625.
    current(doc)["joint_leftover"] = c.leftover_after;
    // Every top-up appends one transfer, even when nothing was allocated.
    list(current(doc), "transfers").push_back(topup_transfer(c.type, c.total, c.category));
    expect_file(ts, doc);
  }
}

TEST_F(TopUp, AZeroShareBooksNoContributionButRaisesTheAllocation) {
  TestService ts;
  json::object doc = topup_household();
  // A share of 0.0 books nothing for Bills, and the text share "25" books 25 % of Food's 20, that
  // is 5.0.
  current(doc)["joint_share_pct"] = J(R"({"Bills": 0.0, "Food": "25"})");
  ts.write_doc(doc);
  expect_ok(ts.post(TOPUP, R"({"me_amount": 60, "allocations": {"Bills": 40, "Food": 20}})"));
  current(doc)["joint_allocated"] = J(R"({"Bills": 140.0, "Food": 20.0})");
  list(slot0(doc), "additional_expenses").push_back(contribution("Food", 5.0, 20.0));
  list(current(doc), "transfers").push_back(topup_transfer("Top-Up (Me: 60.00)", 60.0, ""));
  expect_file(ts, doc);
}

// Top-ups take no notice of the lock; without a slot the contributions are
// lost and the rest is stored; without share map or leftover the defaults hold.
TEST_F(TopUp, LockedPeriodsDetachedSlotsAndMissingKeys) {
  TestService ts;
  json::object doc = topup_household();
  current(doc)["locked"] = true;
  current(doc).erase("joint_share_pct");
  current(doc).erase("joint_leftover");
  current(doc).erase("transfers");
  // The active profile points at a slot the period lacks, after the lock is set and the share map,
  // leftover and transfer list are removed.
  doc["active_profile"] = 1;
  ts.write_doc(doc);
  // The request still succeeds: the leftover and transfer list are created, Bills rises and no
  // contribution is written anywhere.
  expect_ok(
      ts.post(TOPUP, R"({"me_amount": 30, "partner_amount": 20, "allocations": {"Bills": 40}})"));
  current(doc)["joint_allocated"] = J(R"({"Bills": 140.0})");
  current(doc)["joint_leftover"] = 10.0;
  current(doc)["transfers"] =
      json::array{topup_transfer("Top-Up (Me: 30.00, Partner: 20.00)", 50.0, "Bills")};
  expect_file(ts, doc);
}

TEST_F(TopUp, RefusalsAndFailuresWriteNothing) {
  TestService ts;
  // Without a current period the message is "No period", unlike the joint-to-personal one, and
  // non-object bodies get it too.
  std::string before = write_compact(ts, with(topup_household(), {{"current_period", nullptr}}));
  for (const char* body : {"{}", "null", "[]"}) {
    expect_refusal(ts.post(TOPUP, body), 400, "No period");
    EXPECT_EQ(*ts.raw(), before);
  }
  json::object doc = topup_household();
  before = write_compact(ts, doc);
  // Non-object bodies and allocations that are not an object fail, even where no amount is
  // positive.
  for (const char* body :
       {"null", "[]", "5", R"({"allocations": []})", R"({"me_amount": 0, "allocations": null})",
        R"({"me_amount": 5, "allocations": "Bills"})"})
    expect_failure(ts, TOPUP, body, before);
  current(doc).erase("joint_allocated");
  before = write_compact(ts, doc);
  // Without joint_allocated a positive allocation fails, while an allocation of 0 goes through and
  // adds me_amount to the leftover.
  expect_failure(ts, TOPUP, R"({"me_amount": 5, "allocations": {"Bills": 5}})", before);
  // Without a positive member the map is not needed.
  expect_ok(ts.post(TOPUP, R"({"me_amount": 5, "allocations": {"Bills": 0}})"));
  current(doc)["joint_leftover"] = 5.0;
  list(current(doc), "transfers").push_back(topup_transfer("Top-Up (Me: 5.00)", 5.0, "Bills"));
  expect_file(ts, doc);
}

// ---------------------------------------------------------------- transfer delete

TEST_F(TransferDelete, WorkedExampleDeletingTheTransferOrTheContribution) {
  // The worked top-up raises Bills from 100 to 140, books a 24.0 contribution after LUNCH and
  // leaves a leftover of 10.
  const char* topup = R"({"me_amount": 30, "partner_amount": 20, "allocations": {"Bills": 40}})";
  json::object after_topup = topup_household();
  current(after_topup)["joint_leftover"] = 10.0;
  list(current(after_topup), "transfers")
      .push_back(topup_transfer("Top-Up (Me: 30.00, Partner: 20.00)", 50.0, "Bills"));

  // Deleting the transfer withdraws its contribution; the leftover stays.
  TestService ts;
  ts.write_doc(topup_household());
  expect_ok(ts.post(TOPUP, topup));
  // With no index, transfer 0 goes, its contribution is withdrawn and Bills falls back to 100.0,
  // while the leftover stays at 10.0.
  expect_ok(ts.post(TDEL, "{}"));
  json::object doc = after_topup;
  current(doc)["transfers"] = json::array();
  expect_file(ts, doc);

  // Deleting the contribution first leaves the transfer (50 is not within
  // 0.01 of 40); deleting the transfer then changes no allocation.
  ts.write_doc(topup_household());
  expect_ok(ts.post(TOPUP, topup));
  // Index 1 is the contribution after LUNCH; deleting it lowers Bills to 100.0 and keeps the
  // transfer, so the file matches after_topup.
  expect_ok(ts.post(XDEL, R"({"index": 1})"));
  expect_file(ts, after_topup);
  // With the contribution gone, the transfer delete has nothing to withdraw and removes only the
  // transfer.
  expect_ok(ts.post(TDEL, "{}"));
  expect_file(ts, doc);
}

// A clock that moves on a second at every reading, from just before midnight:
// a request that read the day twice would date its records on two days.
TEST_F(TransferDelete, ATopUpMadeAcrossMidnightIsWithdrawnWhole) {
  // The start is 23:59:59 local on 10 March 2025: tm_mon counts from zero and tm_isdst -1 lets
  // mktime decide daylight saving. The shared pointer lets every copy of the lambda advance the
  // same point.
  auto next = std::make_shared<std::chrono::system_clock::time_point>([] {
    std::tm tm{};
    tm.tm_year = 2025 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 10;
    tm.tm_hour = 23;
    tm.tm_min = 59;
    tm.tm_sec = 59;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
  }());
  // Each reading returns the current point and then moves it on one second, so a request's
  // readings can fall either side of midnight.
  set_clock([next] {
    auto now = *next;
    *next += std::chrono::seconds(1);
    return now;
  });
  TestService ts;
  json::object doc = topup_household();
  ts.write_doc(doc);
  expect_ok(ts.post(
      TOPUP, R"({"me_amount": 30, "partner_amount": 30, "allocations": {"Bills": 40, "Food": 20}})"));
  json::object stored = ts.doc().as_object();
  const json::array& booked = list(slot0(stored), "additional_expenses");
  // LUNCH plus the Bills and Food contributions.
  ASSERT_EQ(booked.size(), 3u);
  // Both contributions and the transfer must carry the same day, whichever side of midnight it was
  // read on.
  const std::string day(booked[1].at("date").as_string());
  EXPECT_EQ(booked[2].at("date").as_string(), day);
  const json::string& slash = list(current(stored), "transfers")[0].at("date").as_string();
  // Rebuilds DD/MM/YYYY from the stored YYYY-MM-DD form; 2025-03-11 gives 11/03/2025.
  EXPECT_EQ(day.substr(8, 2) + "/" + day.substr(5, 2) + "/" + day.substr(0, 4), slash);

  // The delete finds both contributions although the clock has moved on, so Bills drops to 100.0
  // and Food, added by the top-up, stays at 0.0.
  expect_ok(ts.post(TDEL, "{}"));
  current(doc)["joint_allocated"] = J(R"({"Bills": 100.0, "Food": 0.0})");
  current(doc)["transfers"] = json::array();
  expect_file(ts, doc);
}

TEST_F(TransferDelete, AJointToPersonalTransferGoesAloneAndAnIndexOutsideChangesNothing) {
  TestService ts;
  json::object doc = j2p_household();
  ts.write_doc(doc);
  expect_ok(ts.post(J2P, R"({"amount": 5, "category": "B", "card": "Visa"})"));
  // Index 0.9 truncates to 0; a joint-to-personal transfer goes alone, leaving the joint
  // transaction, the income and Visa's 15.0.
  expect_ok(ts.post(TDEL, R"({"index": 0.9})"));
  list(current(doc), "joint_transactions")
      .push_back(joint_tx(TODAY_SLASH, "B", "Transfer to personal", 5.0, ""));
  list(slot0(doc), "additional_incomes").push_back(income("Transfer from joint (B)", 5.0));
  list(first_profile(doc), "cards")[1].as_object()["balance"] = 15.0;
  expect_file(ts, doc);

  std::string before = write_compact(ts, doc);
  // With no transfers left, the default index 0 and -1 are both outside: ok, nothing written.
  for (const char* body : {"{}", R"({"index": -1})"}) expect_ok_unchanged(ts, TDEL, body, before);
  // Non-numeric text as the index and non-object bodies fail.
  for (const char* body : {R"({"index": "x"})", "null", "[]"})
    expect_failure(ts, TDEL, body, before);
  before = write_compact(ts, with(doc, {{"current_period", "Gone"}}));
  // An unknown current period refuses with 400 even for a null body.
  expect_refusal(ts.post(TDEL, "null"), 400, "No period");
  EXPECT_EQ(*ts.raw(), before);
}

// A top-up's own expenses carry its day, its category and its texts; entries
// that differ in any of these are not its contributions.
TEST_F(TransferDelete, WithdrawsOnlyEntriesShapedAsThatTopUpsContributions) {
  // Only the last entry matches the transfer in every respect: today's date, Bills, the top-up
  // reason and notes, and is_topup set.
  const json::object mine = contribution("Bills", 24.0, 40.0);
  const json::array entries{
      LUNCH,
      contribution("Bills", 6.0, 10.0, "2025-03-09"),  // another day
      with(mine, {{"reason", "Bills top-up"}}),        // added by hand
      with(mine, {{"notes", ""}}),                     // added by hand
      with(mine, {{"is_topup", false}}),               // not marked
      contribution("Food", 5.0, 10.0),                 // not its category
      mine,
  };
  TestService ts;
  json::object doc = with_period(
      {{"joint_allocated", J(R"({"Bills": 140.0, "Food": 10.0})")},
       {"joint_leftover", 10.0},
       {"transfers",
        json::array{topup_transfer("Top-Up (Me: 30.00, Partner: 20.00)", 50.0, "Bills")}},
       {"profiles", json::object{{"0", slot({{"additional_expenses", entries}})}}}});
  ts.write_doc(doc);
  // Deleting transfer 0 removes just that entry and takes its 40.0 from Bills; the Food
  // contribution and allocation stay because the transfer names Bills.
  expect_ok(ts.post(TDEL, "{}"));
  json::array left = entries;
  left.pop_back();
  list(slot0(doc), "additional_expenses") = left;
  current(doc)["joint_allocated"] = J(R"({"Bills": 100.0, "Food": 10.0})");
  current(doc)["transfers"] = json::array();
  expect_file(ts, doc);
}

// Two top-ups on one day, made through the service: each delete withdraws the
// contributions of its own top-up, whichever is deleted first.
TEST_F(TransferDelete, TwoTopUpsOnOneDayEachWithdrawTheirOwnContributions) {
  // Each case makes two top-ups on the fixed day and deletes one of them.
  struct Case {
    const char* what;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"one category, then two sharing it",
       R"({"me_amount": 30, "partner_amount": 20, "allocations": {"Bills": 40}})",
       R"({"me_amount": 30, "allocations": {"Bills": 10, "Food": 20}})"},
      {"two categories, then one of them",
       R"({"me_amount": 30, "allocations": {"Bills": 10, "Food": 20}})",
       R"({"me_amount": 30, "partner_amount": 20, "allocations": {"Bills": 40}})"},
      {"two different single categories", R"({"me_amount": 10, "allocations": {"Food": 20}})",
       R"({"me_amount": 30, "partner_amount": 20, "allocations": {"Bills": 40}})"},
      {"the same top-up twice",
       R"({"me_amount": 30, "partner_amount": 20, "allocations": {"Bills": 40}})",
       R"({"me_amount": 30, "partner_amount": 20, "allocations": {"Bills": 40}})"},
      {"a top-up the user paid nothing of, then one with contributions",
       R"({"partner_amount": 20, "allocations": {"Bills": 40, "Food": 10}})",
       R"({"me_amount": 30, "allocations": {"Bills": 10, "Food": 20}})"},
  };
  for (const Case& c : cases) {
    for (int deleted : {0, 1}) {
      SCOPED_TRACE(std::string(c.what) + ", deleting top-up " + std::to_string(deleted));
      // What the kept top-up alone leaves, with the deleted one's leftover and
      // the allocations of a top-up without contributions.
      TestService ts;
      ts.write_doc(topup_household());
      // The expected slot is what the kept top-up books when made alone.
      expect_ok(ts.post(TOPUP, deleted == 0 ? c.second : c.first));
      json::object expected = ts.doc().as_object();

      ts.write_doc(topup_household());
      expect_ok(ts.post(TOPUP, c.first));
      // Both top-ups in body order, so transfer index 0 is the first.
      expect_ok(ts.post(TOPUP, c.second));
      json::object both = ts.doc().as_object();

      // The deleted top-up's own contributions, as it books them alone.
      ts.write_doc(topup_household());
      // Made alone, the deleted top-up's contributions are whatever follows LUNCH.
      expect_ok(ts.post(TOPUP, deleted == 0 ? c.first : c.second));
      json::object alone = ts.doc().as_object();
      json::array withdrawn = list(slot0(alone), "additional_expenses");
      withdrawn.erase(withdrawn.begin());  // LUNCH

      ts.write_doc(both);
      expect_ok(ts.post(TDEL, json::serialize(json::object{{"index", deleted}})));
      json::object got = ts.doc().as_object();
      // The slot must hold LUNCH and exactly the kept top-up's contributions, so none of the kept
      // one's were taken.
      EXPECT_EQ(slot0(got)["additional_expenses"], slot0(expected)["additional_expenses"]);
      EXPECT_EQ(list(current(got), "transfers"),
                json::array{list(current(both), "transfers")[1 - deleted]});
      // The allocations lose what the withdrawn contributions stand for; the
      // leftover stays.
      json::object& allocated = current(both)["joint_allocated"].as_object();
      // Each withdrawn contribution lowers its category by its topup_amount; deleting the first
      // top-up of the first case takes 40 from Bills' 150, leaving 110.
      for (const json::value& e : withdrawn) {
        json::value& category = allocated[e.at("topup_category").as_string()];
        category = category.as_double() - e.at("topup_amount").as_double();
      }
      EXPECT_EQ(current(got)["joint_allocated"], allocated);
      // The leftover keeps what both top-ups added.
      EXPECT_EQ(current(got)["joint_leftover"], current(both)["joint_leftover"]);
    }
  }
}

// Where the records cannot tell which top-up booked an entry, the entry stays.
TEST_F(TransferDelete, EntriesThatCannotBeToldApartStay) {
  const json::object bills = contribution("Bills", 24.0, 40.0);
  const json::object food = contribution("Food", 10.0, 20.0);
  const json::object rent = contribution("Rent", 5.0, 10.0);
  // single names Bills as its one category; several names none, so its contributions may lie in
  // any category.
  const json::object single = topup_transfer("Top-Up (Me: 30.00, Partner: 20.00)", 50.0, "Bills");
  const json::object several = topup_transfer("Top-Up (Me: 30.00)", 30.0, "");
  struct Case {
    const char* what;
    json::array transfers;
    json::array entries;
    std::size_t deleted;
    json::array entries_after;
  };
  // Each case gives the transfers, the slot's entries, the index deleted and the entries expected
  // to remain.
  const Case cases[] = {
      // Either top-up can have booked the one Bills entry.
      {"one entry, two single top-ups of its category", {single, single}, {bills}, 0, {bills}},
      // Two top-ups of several categories: where one's entries end is not recorded.
      {"two top-ups of several categories",
       {several, several},
       {bills, food, rent},
       1,
       {bills, food, rent}},
      // More entries than the day's top-ups can hold: one is left over from a deleted top-up.
      {"an entry whose top-up is gone", {single}, {bills, bills}, 0, {bills, bills}},
      // A top-up of several categories followed by one of Rent: Rent can be either's.
      {"the last entry fits both",
       {several, topup_transfer("Top-Up (Me: 5.00)", 5.0, "Rent")},
       {bills, food, rent},
       0,
       {rent}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestService ts;
    json::object doc = with_period(
        {{"joint_allocated", J(R"({"Bills": 140.0, "Food": 20.0, "Rent": 10.0})")},
         {"transfers", c.transfers},
         {"profiles", json::object{{"0", slot({{"additional_expenses", c.entries}})}}}});
    ts.write_doc(doc);
    expect_ok(ts.post(TDEL, json::serialize(json::object{{"index", c.deleted}})));
    json::object got = ts.doc().as_object();
    // In the last case Bills and Food can only be the first top-up's and are withdrawn, while
    // Rent, which either could have booked, stays.
    EXPECT_EQ(slot0(got)["additional_expenses"], c.entries_after);
    // The transfer itself is removed in every case.
    EXPECT_EQ(list(current(got), "transfers").size(), c.transfers.size() - 1);
  }
}

// Withdrawing lowers each category once per entry, floored at 0.0; a
// category the period no longer holds is not added.
TEST_F(TransferDelete, WithdrawnAllocationsAreRoundedAndFloored) {
  TestService ts;
  // Bills 30.0 less 40.0 floors at 0.0 and Food 3.3 less 1.1 is rounded to 2.2. Rent, absent from
  // the map, is not added, yet all three contributions are withdrawn.
  json::object doc = with_period(
      {{"joint_allocated", J(R"({"Bills": 30.0, "Food": 3.3})")},
       {"transfers", json::array{topup_transfer("Top-Up (Me: 50.00)", 50.0, "")}},
       {"profiles", json::object{{"0", slot({{"additional_expenses",
                                              json::array{contribution("Bills", 24.0, 40.0),
                                                          contribution("Food", 0.66, 1.1),
                                                          contribution("Rent", 5.0, 10.0)}}})}}}});
  ts.write_doc(doc);
  expect_ok(ts.post(TDEL, "{}"));
  list(slot0(doc), "additional_expenses").clear();
  current(doc)["joint_allocated"] = J(R"({"Bills": 0.0, "Food": 2.2})");
  current(doc)["transfers"] = json::array();
  expect_file(ts, doc);
}

// The contributions are looked for in the slot of the profile active at the
// delete; without one the transfer goes alone.
TEST_F(TransferDelete, WithoutASlotTheTransferGoesAlone) {
  TestService ts;
  // active_profile 1 has no slot in the period, so the contribution in slot "0" is not looked at.
  json::object doc = with_period(
      {{"joint_allocated", J(R"({"Bills": 140.0})")},
       {"transfers",
        json::array{topup_transfer("Top-Up (Me: 30.00, Partner: 20.00)", 50.0, "Bills")}},
       {"profiles", json::object{{"0", slot({{"additional_expenses",
                                              json::array{contribution("Bills", 24.0, 40.0)}}})}}}},
      {{"active_profile", 1}});
  ts.write_doc(doc);
  // Only the transfer goes; Bills stays at 140.0 and the contribution stays in slot "0".
  expect_ok(ts.post(TDEL, "{}"));
  current(doc)["transfers"] = json::array();
  expect_file(ts, doc);

  // A slot without the list gets an empty one.
  slot0(doc).erase("additional_expenses");
  doc["active_profile"] = 0;
  current(doc)["transfers"] = json::array{topup_transfer("Top-Up (Me: 1.00)", 1.0, "")};
  ts.write_doc(doc);
  expect_ok(ts.post(TDEL, "{}"));
  current(doc)["transfers"] = json::array();
  slot0(doc)["additional_expenses"] = json::array();
  expect_file(ts, doc);

  // An active_profile that is not a whole number fails the delete of a top-up only.
  json::object bad = with(doc, {{"active_profile", "x"}});
  current(bad)["transfers"] = json::array{
      j2p_transfer("Joint (B)" + ARROW + "Personal income", 1.0, "", "personal", "", ""),
      topup_transfer("Top-Up (Me: 1.00)", 1.0, "")};
  std::string before = write_compact(ts, bad);
  // Deleting the top-up at index 1 fails and writes nothing, while the joint-to-personal transfer
  // at index 0 is deleted despite the text active_profile.
  expect_failure(ts, TDEL, R"({"index": 1})", before);
  expect_ok(ts.post(TDEL, R"({"index": 0})"));
  list(current(bad), "transfers").erase(list(current(bad), "transfers").begin());
  expect_file(ts, bad);
}

}  // namespace
