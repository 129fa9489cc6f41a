/*
 * Drives the joint-ledger routes for transaction add and delete, allocation set and leftover set
 * against a household whose current period is P, and compares the whole data file after each
 * request. The cases cover how body values are converted and which routes refuse without a current
 * period or on a locked one. They also cover how delete indexes are truncated or ignored, and that
 * refusals and failures leave the file's bytes untouched.
 */
#include <gtest/gtest.h>

#include "joint/joint_fixture.h"

using namespace money;

namespace {

const char* const ADD = "/api/joint/transaction/add";
const char* const DEL = "/api/joint/transaction/delete";
const char* const ALLOC = "/api/joint/alloc/set";
const char* const LEFTOVER = "/api/joint/leftover/set";

// An existing transaction, so an add is seen to append after it and a delete with no index has
// something at position 0.
const json::object OLD_TX = joint_tx("01/03/2025", "Bills", "Power", 60.0, "");

class JointLedger : public OnToday {};

TEST_F(JointLedger, TransactionAddStoresTheBodyWithDefaultsOnlyForAbsentKeys) {
  struct Case {
    const char* body;
    json::object stored;
  };
  // Absent keys get defaults: today's date, empty texts and 0.0. Keys present keep what was sent:
  // null stays null, " Shop " keeps its spaces, the number 5 stays a number, "12.5" becomes 12.5,
  // "1,5" is not a number so becomes 0.0, 2.675 is not rounded, and "extra" is dropped.
  const Case cases[] = {
      {"{}", joint_tx(TODAY_SLASH, "", "", 0.0, "")},
      {R"({"date": "2024-03-05", "category": "Food", "reason": " Shop ", "amount": "12.5",
           "notes": "n", "extra": 1})",
       joint_tx("2024-03-05", "Food", " Shop ", 12.5, "n")},
      {R"({"date": null, "category": null, "reason": "", "amount": "1,5", "notes": null})",
       joint_tx(nullptr, nullptr, "", 0.0, nullptr)},
      {R"({"amount": 2.675, "category": 5})", joint_tx(TODAY_SLASH, 5, "", 2.675, "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    TestService ts;
    json::object doc = with_period({{"joint_transactions", json::array{OLD_TX}}});
    ts.write_doc(doc);
    expect_ok(ts.post(ADD, c.body));
    list(current(doc), "joint_transactions").push_back(c.stored);
    expect_file(ts, doc);
  }
}

// Without a current period nothing is looked at, not even the body.
TEST_F(JointLedger, WithoutACurrentPeriodTheLedgerRefusesAndTheLeftoverSetIsOk) {
  const json::object base = with_period({{"joint_transactions", json::array{OLD_TX}}});
  // Null, an empty name, a name not among the periods and false all count as no current period.
  const json::value no_period[] = {nullptr, "", "Gone", false};
  for (const char* body : {"{}", R"({"index": 0, "category": "Bills"})", "null", "[]", "\"x\""}) {
    SCOPED_TRACE(body);
    for (const json::value& name : no_period) {
      TestService ts;
      std::string before = write_compact(ts, with(base, {{"current_period", name}}));
      for (const char* path : {ADD, DEL, ALLOC}) {
        expect_refusal(ts.post(path, body), 400, "No period");
        EXPECT_EQ(*ts.raw(), before) << path;
      }
      // The leftover route answers ok in the same state, yet the file keeps its bytes.
      expect_ok_unchanged(ts, LEFTOVER, body, before);
    }
    TestService empty;  // no data file: none is created
    for (const char* path : {ADD, DEL, ALLOC})
      expect_refusal(empty.post(path, body), 400, "No period");
    expect_ok(empty.post(LEFTOVER, body));
    EXPECT_FALSE(empty.raw());
  }
}

TEST_F(JointLedger, OnlyTheTransactionAddHonoursTheLock) {
  // Each of these lock values counts as locked, a string and a non-empty array included.
  for (const char* locked : {"true", "1", "\"no\"", "[0]"}) {
    SCOPED_TRACE(locked);
    TestService ts;
    json::object doc = with_period({{"locked", J(locked)},
                                    {"joint_transactions", json::array{OLD_TX}},
                                    {"joint_allocated", J(R"({"Bills": 10.0})")},
                                    {"joint_share_pct", J(R"({"Bills": 60.0})")}});
    std::string before = write_compact(ts, doc);
    for (const char* body : {R"({"amount": 5})", "null"}) {
      expect_refusal(ts.post(ADD, body), 400, "Locked");
      EXPECT_EQ(*ts.raw(), before);
    }
    // Delete with no index removes position 0, the only transaction; the allocation set without
    // share_pct writes 50.0 over the 60.0 share.
    expect_ok(ts.post(DEL, "{}"));
    expect_ok(ts.post(ALLOC, R"({"category": "Bills", "allocated": 20})"));
    expect_ok(ts.post(LEFTOVER, R"({"leftover": 3})"));
    list(current(doc), "joint_transactions").clear();
    current(doc)["joint_allocated"] = J(R"({"Bills": 20.0})");
    current(doc)["joint_share_pct"] = J(R"({"Bills": 50.0})");
    current(doc)["joint_leftover"] = 3.0;
    expect_file(ts, doc);
  }
  // These lock values, an empty object included, leave the period open.
  for (const char* open : {"false", "0", "\"\"", "null", "{}"}) {
    SCOPED_TRACE(open);
    TestService ts;
    json::object doc = with_period({{"locked", J(open)}});
    ts.write_doc(doc);
    expect_ok(ts.post(ADD, "{}"));
    list(current(doc), "joint_transactions").push_back(joint_tx(TODAY_SLASH, "", "", 0.0, ""));
    expect_file(ts, doc);
  }
}

TEST_F(JointLedger, TransactionDeleteTakesAWholeNumberIndexAndIgnoresOnesOutside) {
  const json::array txs{OLD_TX, joint_tx("02/03/2025", "Food", "Shop", 20.0, ""),
                        joint_tx("03/03/2025", "Fun", "Film", 9.0, "")};
  // A missing index means 0. Fractions truncate toward zero, so 0.7 and -0.9 both give 0, and the
  // text "1" and true both read as 1.
  const std::pair<const char*, std::size_t> deletes[] = {{"{}", 0},
                                                         {R"({"index": 0.7})", 0},
                                                         {R"({"index": "1"})", 1},
                                                         {R"({"index": -0.9})", 0},
                                                         {R"({"index": 2})", 2},
                                                         {R"({"index": true})", 1}};
  for (const auto& [body, gone] : deletes) {
    SCOPED_TRACE(body);
    TestService ts;
    json::object doc = with_period({{"joint_transactions", txs}});
    ts.write_doc(doc);
    expect_ok(ts.post(DEL, body));
    json::array& left = list(current(doc), "joint_transactions");
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(gone));
    expect_file(ts, doc);
  }
  TestService ts;
  std::string before = write_compact(ts, with_period({{"joint_transactions", txs}}));
  // Indexes outside the three-element list, as number or text, answer ok and change nothing.
  for (const char* body : {R"({"index": -1})", R"({"index": 3})", R"({"index": "3"})"})
    expect_ok_unchanged(ts, DEL, body, before);
  // Non-numeric text, the text "1.0", a null index and a non-object body fail with 500 instead.
  for (const char* body : {R"({"index": "x"})", R"({"index": null})", R"({"index": "1.0"})", "[]"})
    expect_failure(ts, DEL, body, before);

  // A period without the list at all: delete still answers ok and writes nothing.
  json::object without = period("P");
  without.erase("joint_transactions");
  before = write_compact(
      ts, household({{"periods", json::object{{"P", without}}}, {"current_period", "P"}}));
  expect_ok_unchanged(ts, DEL, "{}", before);
}

TEST_F(JointLedger, AllocationSetWritesBothValuesInPlaceOrAtTheEndOfEachMap) {
  TestService ts;
  json::object doc = with_period({{"joint_allocated", J(R"({"Rent": 500.0, "Bills": 100.0})")},
                                  {"joint_share_pct", J(R"({"Bills": 60.0, "Rent": 50.0})")}});
  ts.write_doc(doc);
  struct Step {
    const char* body;
    const char* category;
    double allocated, share;
  };
  // Steps build on one file. A missing share_pct writes 50.0, and a missing category writes the
  // key "". "bills" is a key apart from "Bills", null and "x" become 0.0, and 150, -20 and 10.555
  // are neither clamped nor rounded.
  const Step steps[] = {
      {R"({"category": "Bills", "allocated": 120})", "Bills", 120.0, 50.0},
      {R"({"category": "Fun", "allocated": "99.5", "share_pct": 150})", "Fun", 99.5, 150.0},
      {R"({"allocated": 5})", "", 5.0, 50.0},
      {R"({"category": "bills", "allocated": -20, "share_pct": 0})", "bills", -20.0, 0.0},
      {R"({"category": "Rent", "allocated": null, "share_pct": "x"})", "Rent", 0.0, 0.0},
      {R"({"category": "Bills", "allocated": 10.555, "share_pct": "33.333"})", "Bills", 10.555,
       33.333},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.body);
    expect_ok(ts.post(ALLOC, s.body));
    current(doc)["joint_allocated"].as_object()[s.category] = s.allocated;
    current(doc)["joint_share_pct"].as_object()[s.category] = s.share;
    expect_file(ts, doc);
  }
}

TEST_F(JointLedger, LeftoverSetReplacesTheLeftoverWithTheConvertedAmount) {
  // A missing or non-numeric leftover becomes 0.0; each value replaces the 40.0 rather than adding
  // to it.
  const std::pair<const char*, double> cases[] = {{"{}", 0.0},
                                                  {R"({"leftover": 12.5})", 12.5},
                                                  {R"({"leftover": "7"})", 7.0},
                                                  {R"({"leftover": "abc"})", 0.0},
                                                  {R"({"leftover": -3})", -3.0}};
  for (const auto& [body, leftover] : cases) {
    SCOPED_TRACE(body);
    TestService ts;
    json::object doc = with_period({{"joint_leftover", 40.0}});
    ts.write_doc(doc);
    expect_ok(ts.post(LEFTOVER, body));
    current(doc)["joint_leftover"] = leftover;
    expect_file(ts, doc);
  }
}

TEST_F(JointLedger, FailuresWriteNothing) {
  TestService ts;
  std::string before =
      write_compact(ts, with_period({{"joint_transactions", json::array{OLD_TX}}}));
  // Non-object bodies fail on all four routes, including the leftover set, which answers ok to
  // them when there is no current period.
  for (const char* path : {ADD, DEL, ALLOC, LEFTOVER})
    for (const char* body : {"null", "[]", "0", "\"x\"", "true"})
      expect_failure(ts, path, body, before);
  expect_failure(ts, ALLOC, R"({"category": ["Bills"]})", before);

  // A period without the list or the maps that the operation writes into.
  for (const char* key : {"joint_transactions", "joint_allocated", "joint_share_pct"}) {
    json::object p = period("P");
    p.erase(key);
    before = write_compact(
        ts, household({{"periods", json::object{{"P", p}}}, {"current_period", "P"}}));
    // Add needs the transaction list and the allocation set needs both maps; without one the
    // request fails, whereas delete accepted a missing list.
    expect_failure(ts, std::string(key) == "joint_transactions" ? ADD : ALLOC,
                   R"({"category": "B"})", before);
  }
}

}  // namespace
