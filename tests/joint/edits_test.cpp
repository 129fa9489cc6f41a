/*
 * Posts two edits to the joint transaction edit route and checks that only the fields each body
 * names change, with the rest of the period left as it was.
 */
#include <gtest/gtest.h>

#include "joint/joint_fixture.h"

using namespace money;

namespace {

// A joint transaction changes in place; what a transfer booked may change too,
// as its delete leaves the transfer alone.
TEST(JointTransactionEdit, ChangesTheNamedFieldsAndKeepsTheOthersAndTheLedger) {
  TestService ts;
  json::object doc =
      with_period({{"joint_allocated", J(R"({"Bills": 100.0})")},
                   {"joint_transactions",
                    json::array{joint_tx("01/03/2025", "Bills", "Gas", 40.0, "march"),
                                joint_tx(TODAY_SLASH, "Food", "Transfer to personal", 10.0, "")}},
                   {"joint_leftover", 5.0}});
  ts.write_doc(doc);
  // The amount arrives as the text "42.5" and is expected back as the number 42.5.
  expect_ok(ts.post("/api/joint/transaction/edit",
                    R"({"index": 0, "amount": "42.5", "category": "Energy"})"));
  // An empty date is stored as given rather than replaced by today.
  expect_ok(ts.post("/api/joint/transaction/edit", R"({"index": 1, "date": "", "notes": "n"})"));
  json::array& transactions = list(current(doc), "joint_transactions");
  transactions[0] = joint_tx("01/03/2025", "Energy", "Gas", 42.5, "march");
  transactions[1] = joint_tx("", "Food", "Transfer to personal", 10.0, "n");
  expect_file(ts, doc);
}

}  // namespace
