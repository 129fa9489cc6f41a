/*
 * Checks the debt, card and bill edit endpoints against a stored household document. Each case
 * writes a "before" document through a fresh TestService, posts a body naming an index and some
 * fields, and compares the stored file with an "after" built from the same helpers, so only the
 * named fields differ. A second test checks that an index outside the active profile's list is
 * refused with 404 and leaves the stored bytes untouched.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/household_fixture.h"

using namespace fixture;

namespace {

// Builds a loan with every field an edit could touch; changes overrides any of them, e.g.
// debt("Loan", 0.0, paid_off) gives a zero balance with status "Paid Off" and one payment.
json::object debt(const std::string& name, double balance, const json::object& changes = {}) {
  return with({{"name", name},
               {"type", "Loan"},
               {"original_balance", 1000.0},
               {"current_balance", balance},
               {"apr", 5.0},
               {"min_payment", 50.0},
               {"status", "Active"},
               {"payments", json::array()}},
              changes);
}

json::object card(const std::string& name, double balance, const json::object& changes = {}) {
  return with({{"name", name},
               {"type", "Credit Card"},
               {"balance", balance},
               {"limit", 2000.0},
               {"status", "Active"},
               {"payments", json::array()},
               {"notes", ""}},
              changes);
}

// due_day is a json::value so a case can expect the whole number the edit stores.
json::object bill(const std::string& name, json::value due_day, double amount) {
  return {{"name", name}, {"due_day", due_day}, {"amount", amount}, {"category", "Home"}};
}

// One recorded payment, used to check that edits carry a payments list over unchanged.
const json::array PAID{json::object{{"date", "01/03/2025"}, {"amount", 100.0}, {"note", ""}}};

// Each edit reaches the entry at its position in the active profile's (or the
// household's) list; status, payments and every other entry stay as they were.
TEST(LiabilityEdits, ChangeTheNamedFieldsAndKeepStatusPaymentsAndOtherEntries) {
  struct Case {
    const char* path;
    const char* body;
    json::object before;  // a document whose second entry the body edits
    json::object after;
  };
  // The first profile holds the entries under key and the second has an empty list of the same
  // key, so an edit landing in the wrong profile would change Sam's list and fail the comparison.
  auto of_profile = [](const char* key, json::array entries) {
    return household({{"profiles", json::array{profile("Alex", {{key, std::move(entries)}}),
                                                profile("Sam", {{key, json::array()}})}}});
  };
  const json::object paid_off{{"status", "Paid Off"}, {"payments", PAID}};
  // Numeric texts become numbers ("250" gives 250.0, "12.34" gives 12.34), apr 0 is stored as 0.0,
  // and due_day is stored whole whether it arrives as "15" or 28.0.
  const Case cases[] = {
      {"/api/debt/edit",
       R"({"index": 1, "name": "Car loan", "current_balance": "250", "apr": 0, "type": "Car"})",
       of_profile("debts", {debt("Other", 1.0), debt("Loan", 0.0, paid_off)}),
       of_profile("debts",
                  {debt("Other", 1.0),
                   debt("Car loan", 250.0, with(paid_off, {{"type", "Car"}, {"apr", 0.0}}))})},
      {"/api/card/edit",
       R"({"index": 1, "limit": 3000, "notes": "work", "balance": "12.34"})",
       of_profile("cards", {card("Visa", 1.0), card("Amex", 5.0, {{"payments", PAID}})}),
       of_profile("cards", {card("Visa", 1.0), card("Amex", 12.34, {{"payments", PAID},
                                                                     {"limit", 3000.0},
                                                                     {"notes", "work"}})})},
      {"/api/bill/edit",
       R"({"index": 1, "due_day": "15", "amount": 60})",
       household({{"bill_reminders", json::array{bill("Gas", 5, 40.0), bill("Rent", 1, 900.0)}}}),
       household({{"bill_reminders", json::array{bill("Gas", 5, 40.0), bill("Rent", 15, 60.0)}}})},
      {"/api/bill/edit",
       R"({"index": 1, "due_day": 28.0})",
       household({{"bill_reminders", json::array{bill("Gas", 5, 40.0), bill("Rent", 1, 900.0)}}}),
       household({{"bill_reminders", json::array{bill("Gas", 5, 40.0), bill("Rent", 28, 900.0)}}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.body);
    TestService ts;
    ts.write_doc(c.before);
    expect_ok(ts.post(c.path, c.body));
    expect_file(ts, c.after);
  }
}

// A debt of the active profile only: another member's list is out of reach.
TEST(LiabilityEdits, ReachOnlyTheActiveProfilesList) {
  TestService ts;
  // Alex is the active profile and has no debts, while Sam holds one at index 0, so index 0 must
  // miss.
  json::object doc = household({{"profiles", json::array{profile("Alex"),
                                                          profile("Sam", {{"debts",
                                                                           json::array{debt(
                                                                               "Loan", 9.0)}}})}},
                                {"active_profile", 0}});
  // Keeps the exact text written so the check below compares bytes, not just parsed content.
  std::string before = fixture::write_compact(ts, doc);
  expect_refusal(ts.post("/api/debt/edit", R"({"index": 0, "name": "x"})"), 404,
                 "That entry no longer exists.");
  EXPECT_EQ(*ts.raw(), before);
}

}  // namespace
