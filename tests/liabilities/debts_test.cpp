/*
 * Checks the debt and credit card routes of TestService, all acting on the active profile's lists.
 * Add builds a record from the body, pay lowers a balance and logs a dated payment, delete removes
 * an entry by position, and edit changes named fields. Helpers build standard records, payments
 * dated on the fixed day, and a household whose current period P holds snapshot maps keyed by
 * record name. Each test writes a document, posts a request, then compares the stored file with an
 * expected copy patched the same way. Failure cases instead check that the stored text stays
 * unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/fixed_day.h"
#include "support/household_fixture.h"

using namespace fixture;

namespace {

// The fixture's fixed day, written day first, as each expected payment carries it.
const char* const TODAY = "15/03/2025";

// A loan record holding every field that add writes; changes overrides or adds keys, so a case
// varies one field, such as status or payments, while the rest stays standard.
json::object debt(const std::string& name, json::value balance, const json::object& changes = {}) {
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

json::object card(const std::string& name, json::value balance, const json::object& changes = {}) {
  return with({{"name", name},
               {"type", "Credit Card"},
               {"balance", balance},
               {"limit", 2000.0},
               {"status", "Active"},
               {"payments", json::array()},
               {"notes", ""}},
              changes);
}

// The expected payment entry as pay appends it, dated TODAY; amount and note are json values so
// text, negative or null inputs can be stated exactly.
json::object payment(json::value amount, json::value note = "") {
  return {{"date", TODAY}, {"amount", amount}, {"note", note}};
}

// Card payments carry an is_purchase flag, set to false as a card pay records it.
json::object card_payment(json::value amount, json::value note = "") {
  return with(payment(amount, note), {{"is_purchase", false}});
}

// The profile Alex with debts and cards; current period P, locked (payments
// do not honour the lock), whose slot holds the given snapshots; and period Q
// whose snapshots no payment may touch.
json::object liabilities(json::array debts, json::array cards, json::object debt_snapshots = {},
                         json::object card_snapshots = {}) {
  json::object p_slot =
      slot({{"debt_snapshots", debt_snapshots}, {"card_snapshots", card_snapshots}});
  json::object q_slot = slot(
      {{"debt_snapshots", J(R"({"Loan": 999.0})")}, {"card_snapshots", J(R"({"Visa": 999.0})")}});
  // Period slots are keyed by the active profile's position as text, here '0' for Alex.
  return household(
      {{"profiles", json::array{profile("Alex", {{"debts", debts}, {"cards", cards}})}},
       {"periods",
        json::object{{"P", period("P", {{"locked", true}, {"profiles", {{"0", p_slot}}}})},
                     {"Q", period("Q", {{"profiles", {{"0", q_slot}}}})}}},
       {"current_period", "P"}});
}

json::object& profile_of(json::value& doc) {
  return doc.at("profiles").as_array()[0].as_object();
}

json::object& current_slot(json::value& doc) {
  return doc.at("periods").at("P").at("profiles").at("0").as_object();
}

// A record of the profile's list, as the expected document is built.
json::object& entry(json::value& doc, const char* list, std::size_t i) {
  return profile_of(doc)[list].as_array()[i].as_object();
}

class Liabilities : public ::testing::Test {
 protected:
  // Fixed for the whole test so every pay dates its payment TODAY.
  FixedDay day{2025, 3, 15};
  TestService ts;
};

// Debt add fills missing keys with type Other and amounts of 0.0; card add uses type Credit Card.
// Both set status Active and an empty payments list whatever the body says, and both drop unknown
// keys such as x. Text amounts convert, so '12000' gives 12000.0 and '6.9' gives 6.9, while a card
// keeps its notes exactly as given, even [1].
TEST_F(Liabilities, AddBuildsTheRecordFromTheBodyWithoutValidatingIt) {
  struct Case {
    const char* path;
    const char* list;
    const char* body;
    json::object record;
  };
  const Case cases[] = {
      {"/api/debt/add", "debts", "{}",
       J(R"({"name": "", "type": "Other", "original_balance": 0.0, "current_balance": 0.0,
             "apr": 0.0, "min_payment": 0.0, "status": "Active", "payments": []})")
           .as_object()},
      {"/api/debt/add", "debts",
       R"({"name": "Car", "type": "Loan", "original_balance": "12000", "current_balance": 9500.5,
           "apr": "6.9", "min_payment": 250, "status": "Paid Off", "payments": [1], "x": 1})",
       J(R"({"name": "Car", "type": "Loan", "original_balance": 12000.0, "current_balance": 9500.5,
             "apr": 6.9, "min_payment": 250.0, "status": "Active", "payments": []})")
           .as_object()},
      // Values as received, amounts through fval, negatives kept.
      {"/api/debt/add", "debts",
       R"({"name": null, "type": null, "original_balance": null, "current_balance": "1,000",
           "apr": true, "min_payment": -5})",
       J(R"({"name": null, "type": null, "original_balance": 0.0, "current_balance": 0.0,
             "apr": 1.0, "min_payment": -5.0, "status": "Active", "payments": []})")
           .as_object()},
      {"/api/card/add", "cards", "{}",
       J(R"({"name": "", "type": "Credit Card", "balance": 0.0, "limit": 0.0, "status": "Active",
             "payments": [], "notes": ""})")
           .as_object()},
      {"/api/card/add", "cards",
       R"({"name": "Visa", "type": "Store Card", "balance": "120.50", "limit": -20, "notes": [1],
           "status": "Closed"})",
       J(R"({"name": "Visa", "type": "Store Card", "balance": 120.5, "limit": -20.0,
             "status": "Active", "payments": [], "notes": [1]})")
           .as_object()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Each case starts with one stored record per list, so the new record lands at position 1.
    json::value doc = liabilities({debt("Old", 1.0)}, {card("Old", 1.0)});
    ts.write_doc(doc);
    expect_ok(ts.post(c.path, c.body));
    profile_of(doc)[c.list].as_array().push_back(c.record);
    expect_file(ts, doc);
  }
}

// Starting from a profile without that list, add creates it holding the new record and keeps
// unrelated keys such as extra.
TEST_F(Liabilities, AddCreatesAMissingListAndStoresNothingWithoutAnActiveProfile) {
  for (const char* list : {"debts", "cards"}) {
    SCOPED_TRACE(list);
    const std::string path = list == std::string("debts") ? "/api/debt/add" : "/api/card/add";
    json::value doc = household();
    profile_of(doc).erase(list);
    profile_of(doc)["extra"] = 1;
    ts.write_doc(doc);
    expect_ok(ts.post(path, R"({"name": "N"})"));
    EXPECT_EQ(ts.doc().at("profiles").at(0).at(list).at(0).at("name"), "N");

    // Active profile out of range: the record goes into a detached profile,
    // yet the document is written back.
    json::object none = household({{"active_profile", 1}});
    std::string before = write_compact(ts, none);
    expect_ok(ts.post(path, R"({"name": "N"})"));
    EXPECT_NE(*ts.raw(), before);
    expect_file(ts, none);
  }
}

// Pay rounds the new balance to cents, then floors it at zero. A result of zero sets Paid Off, and
// no other result changes the status. For example, 100 paid 150 gives -50, floored to 0, so the
// debt is Paid Off; 100 paid 0.125 gives 99.875, rounded to 99.88. An amount of 'abc' counts as 0,
// and a null note is stored as null. The payment records the converted amount, not the amount
// actually applied.
TEST_F(Liabilities, DebtPayRoundsThenFloorsAndPaysOffForGood) {
  struct Case {
    json::value balance;
    const char* status;
    const char* body;
    double after;
    const char* status_after;
    json::object payment;
  };
  const Case cases[] = {
      {100.0, "Active", R"({"index": 1, "amount": 30})", 70.0, "Active", payment(30.0)},
      {100.0, "Active", R"({"index": 1, "amount": 150, "note": "all"})", 0.0, "Paid Off",
       payment(150.0, "all")},
      {0.0, "Active", R"({"index": 1, "amount": 0})", 0.0, "Paid Off", payment(0.0)},
      {0.0, "Active", R"({"index": 1})", 0.0, "Paid Off", payment(0.0)},
      // Negative payments raise the balance; a paid-off debt stays paid off.
      {50.0, "Active", R"({"index": 1, "amount": -25})", 75.0, "Active", payment(-25.0)},
      {0.0, "Paid Off", R"({"index": 1, "amount": -10})", 10.0, "Paid Off", payment(-10.0)},
      {"100", "Active", R"({"index": 1, "amount": "30"})", 70.0, "Active", payment(30.0)},
      {3.3, "Active", R"({"index": 1, "amount": 1.1})", 2.2, "Active", payment(1.1)},
      {10.555, "Active", R"({"index": 1, "amount": 0})", 10.55, "Active", payment(0.0)},
      {100.0, "Active", R"({"index": 1, "amount": 0.125})", 99.88, "Active", payment(0.125)},
      // Rounds to -0.0 before the floor.
      {0.1, "Active", R"({"index": 1, "amount": 0.101})", 0.0, "Paid Off", payment(0.101)},
      {nullptr, "Active", R"({"index": 1, "amount": 0})", 0.0, "Paid Off", payment(0.0)},
      {100.0, "Active", R"({"index": 1, "amount": "abc", "note": null})", 100.0, "Active",
       payment(0.0, nullptr)},
      {100.0, "Frozen", R"({"index": 1, "amount": 1})", 99.0, "Frozen", payment(1.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(json::serialize(c.balance) + " " + c.status + " " + c.body);
    // Car and a card named Loan sit alongside to show that only the Loan key of P's debt_snapshots
    // changes; the card map keeps 7.0, and the old payment stays ahead of the new one.
    json::value doc = liabilities(
        {debt("Car", 500.0),
         debt("Loan", c.balance, {{"status", c.status}, {"payments", {payment(1.0, "old")}}})},
        {card("Loan", 7.0)}, J(R"({"Loan": 1.0, "Car": 500.0})").as_object(),
        J(R"({"Loan": 7.0})").as_object());
    ts.write_doc(doc);
    expect_ok(ts.post("/api/debt/pay", c.body));
    json::object& loan = entry(doc, "debts", 1);
    loan["current_balance"] = c.after;
    loan["status"] = c.status_after;
    loan["payments"].as_array().push_back(c.payment);
    // The snapshot always takes the new balance, even when the status was already Paid Off.
    current_slot(doc)["debt_snapshots"].as_object()["Loan"] = c.after;
    expect_file(ts, doc);  // a -0.0 would show as written
  }
}

// Card pay rounds and floors like debt pay but leaves the status alone, so a Frozen card stays
// Frozen. A missing balance counts as 0: paying 10 floors to 0, and paying -10 gives 10. With no
// amount, 2.675 is rounded to 2.67.
TEST_F(Liabilities, CardPayNeverChangesTheStatusAndCountsAMissingBalanceAsZero) {
  struct Case {
    json::value balance;  // null here: the card has no balance key
    const char* status;
    const char* body;
    double after;
    json::object payment;
  };
  const Case cases[] = {
      {100.0, "Active", R"({"index": 1, "amount": 150})", 0.0, card_payment(150.0)},
      {100.0, "Active", R"({"index": 1, "amount": 30.5, "note": "June"})", 69.5,
       card_payment(30.5, "June")},
      {"100", "Frozen", R"({"index": 1, "amount": "40"})", 60.0, card_payment(40.0)},
      {2.675, "Active", R"({"index": 1})", 2.67, card_payment(0.0)},
      {0.1, "Active", R"({"index": 1, "amount": 0.101})", 0.0, card_payment(0.101)},
      {nullptr, "Active", R"({"index": 1, "amount": 10})", 0.0, card_payment(10.0)},
      {nullptr, "Active", R"({"index": 1, "amount": -10})", 10.0, card_payment(-10.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(json::serialize(c.balance) + " " + c.body);
    json::object visa = card("Visa", c.balance, {{"status", c.status}});
    if (c.balance.is_null()) visa.erase("balance");
    // A debt also named Visa shows that card pay writes card_snapshots only; its debt snapshot
    // stays 3.0.
    json::value doc = liabilities({debt("Visa", 3.0)}, {card("Amex", 10.0), visa},
                                  J(R"({"Visa": 3.0})").as_object(),
                                  J(R"({"Visa": 1.0, "Amex": 10.0})").as_object());
    ts.write_doc(doc);
    expect_ok(ts.post("/api/card/pay", c.body));
    json::object& paid = entry(doc, "cards", 1);
    paid["balance"] = c.after;  // a card without the key gains it at its end
    paid["payments"].as_array().push_back(c.payment);
    current_slot(doc)["card_snapshots"].as_object()["Visa"] = c.after;
    expect_file(ts, doc);
  }
}

// Snapshots are keyed by name alone. Paying the second Loan from 200 to 150 overwrites the shared
// key, even though the first Loan still holds 100. The card named Loan writes 30 into the separate
// card map.
TEST_F(Liabilities, TwoDebtsOfOneNameShareASnapshotAndCardsHaveTheirOwnMap) {
  json::value doc = liabilities({debt("Loan", 100.0), debt("Loan", 200.0)}, {card("Loan", 50.0)},
                                J(R"({"Loan": 100.0, "Car": 9.0})").as_object(),
                                J(R"({"Loan": 50.0})").as_object());
  ts.write_doc(doc);
  expect_ok(ts.post("/api/debt/pay", R"({"index": 1, "amount": 50})"));
  expect_ok(ts.post("/api/card/pay", R"({"index": 0, "amount": 20})"));
  entry(doc, "debts", 1)["current_balance"] = 150.0;
  entry(doc, "debts", 1)["payments"] = {payment(50.0)};
  entry(doc, "cards", 0)["balance"] = 30.0;
  entry(doc, "cards", 0)["payments"] = {card_payment(20.0)};
  current_slot(doc)["debt_snapshots"] = J(R"({"Loan": 150.0, "Car": 9.0})");
  current_slot(doc)["card_snapshots"] = J(R"({"Loan": 30.0})");
  expect_file(ts, doc);
}

// The first pay has no index, so it reaches position 0 and creates that record's missing payments
// list along with the slot's missing debt_snapshots map. The numeric name 7 becomes the text key
// '7'.
TEST_F(Liabilities, PayCreatesMissingListsAndSnapshotMapsAndKeysNamesAsText) {
  json::object loan = debt("Loan", 10.0);
  loan.erase("payments");
  json::value doc = liabilities({loan, debt("", 5.0, {{"name", 7}})}, {});
  current_slot(doc).erase("debt_snapshots");
  ts.write_doc(doc);
  expect_ok(ts.post("/api/debt/pay", R"({"amount": 1})"));
  expect_ok(ts.post("/api/debt/pay", R"({"index": 1, "amount": 1})"));
  entry(doc, "debts", 0)["current_balance"] = 9.0;
  entry(doc, "debts", 0)["payments"] = {payment(1.0)};
  entry(doc, "debts", 1)["current_balance"] = 4.0;
  entry(doc, "debts", 1)["payments"].as_array().push_back(payment(1.0));
  current_slot(doc)["debt_snapshots"] = J(R"({"Loan": 9.0, "7": 4.0})");
  expect_file(ts, doc);
}

// Each change removes the place a snapshot would go. Pay still succeeds: the record's balance and
// payments change, and the periods stay as stored.
TEST_F(Liabilities, WithoutACurrentPeriodOrSlotThePaymentChangesTheRecordButNoPeriod) {
  using Change = void (*)(json::value&);
  const std::pair<const char*, Change> cases[] = {
      {"no current period", [](json::value& d) { d.as_object()["current_period"] = nullptr; }},
      {"current period names no period",
       [](json::value& d) { d.as_object()["current_period"] = "Gone"; }},
      {"no slot for the active profile",
       [](json::value& d) {
         // Moving the slot to key '1' leaves P without a slot for active profile 0.
         json::object& slots = d.at("periods").at("P").at("profiles").as_object();
         slots["1"] = slots["0"];
         slots.erase("0");
       }},
  };
  for (const auto& [what, change] : cases) {
    SCOPED_TRACE(what);
    json::value doc =
        liabilities({debt("Loan", 100.0)}, {card("Loan", 50.0)}, J(R"({"Loan": 1.0})").as_object(),
                    J(R"({"Loan": 1.0})").as_object());
    change(doc);
    ts.write_doc(doc);
    expect_ok(ts.post("/api/debt/pay", R"({"amount": 10})"));
    expect_ok(ts.post("/api/card/pay", R"({"amount": 10})"));
    entry(doc, "debts", 0)["current_balance"] = 90.0;
    entry(doc, "debts", 0)["payments"] = {payment(10.0)};
    entry(doc, "cards", 0)["balance"] = 40.0;
    entry(doc, "cards", 0)["payments"] = {card_payment(10.0)};
    expect_file(ts, doc);
  }
}

// Index forms shared by pay and delete: a missing index means 0, 1.9 is cut to 1, and both the
// text '1' and true give 1. Pay is checked by which entry gained a payment, and delete by the list
// left after removal.
TEST_F(Liabilities, PayAndDeleteFindTheirEntryByIndex) {
  struct Route {
    const char* pay;
    const char* del;
    const char* list;
  };
  const Route routes[] = {{"/api/debt/pay", "/api/debt/delete", "debts"},
                          {"/api/card/pay", "/api/card/delete", "cards"}};
  const std::pair<const char*, std::size_t> indexes[] = {
      {"", 0}, {R"("index": 1.9,)", 1}, {R"("index": "1",)", 1}, {R"("index": true,)", 1}};
  for (const Route& r : routes) {
    // Builds a fresh two-entry document with snapshots for the route's kind, so pay and delete
    // each start from the same state.
    auto make = [&r] {
      json::array two{debt("A", 10.0), debt("B", 10.0)};
      if (r.list == std::string("cards")) two = {card("A", 10.0), card("B", 10.0)};
      return r.list == std::string("debts")
                 ? liabilities(two, {}, J(R"({"A": 1.0, "B": 2.0})").as_object())
                 : liabilities({}, two, {}, J(R"({"A": 1.0, "B": 2.0})").as_object());
    };
    for (const auto& [index, pos] : indexes) {
      SCOPED_TRACE(std::string(r.list) + " " + index);
      ts.write_doc(make());
      // Each index fragment ends with a comma, or is empty, so it can prefix the remaining key.
      expect_ok(ts.post(r.pay, std::string("{") + index + R"("amount": 10})"));
      json::value got = ts.doc();
      for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(entry(got, r.list, i).at("payments").as_array().size(), i == pos ? 1u : 0u);

      json::value doc = make();
      ts.write_doc(doc);
      expect_ok(ts.post(r.del, std::string("{") + index + R"("x": 0})"));
      json::array& list = profile_of(doc)[r.list].as_array();
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(pos));
      expect_file(ts, doc);  // the snapshots of its name stay
    }
  }
}

// Indexes -1, 2 and '-1', empty or missing lists, and active_profile -1 all find no entry. Pay
// refuses with 404 'Not found' while delete answers OK, and after both the stored text is the same
// as before.
TEST_F(Liabilities, AnIndexOutsideTheListIsNotFoundForPayAndWritesNothingForDelete) {
  const std::pair<const char*, const char*> routes[] = {{"/api/debt/pay", "/api/debt/delete"},
                                                        {"/api/card/pay", "/api/card/delete"}};
  json::object two =
      liabilities({debt("A", 1.0), debt("B", 1.0)}, {card("A", 1.0), card("B", 1.0)});
  json::object empty = liabilities({}, {});
  json::object no_lists = household();
  no_lists["profiles"].as_array()[0].as_object().erase("debts");
  no_lists["profiles"].as_array()[0].as_object().erase("cards");
  json::object no_profile = with(two, {{"active_profile", -1}});
  const std::pair<json::object*, const char*> cases[] = {
      {&two, R"({"index": -1})"},
      {&two, R"({"index": 2})"},
      {&two, R"({"index": "-1"})"},
      {&empty, "{}"},
      {&no_lists, "{}"},
      {&no_profile, "{}"},
  };
  for (const auto& [pay, del] : routes) {
    for (const auto& [doc, body] : cases) {
      SCOPED_TRACE(std::string(pay) + " " + body);
      std::string before = write_compact(ts, *doc);
      expect_refusal(ts.post(pay, body), 404, "Not found");
      expect_ok(ts.post(del, body));
      EXPECT_EQ(*ts.raw(), before);
    }
  }
}

TEST_F(Liabilities, DeleteWithoutADataFileCreatesNone) {
  expect_ok(ts.post("/api/debt/delete", "{}"));
  expect_ok(ts.post("/api/card/delete", "{}"));
  EXPECT_FALSE(ts.raw());
}

// Each case answers 500 with the stored text untouched. The failing inputs are a body that is not
// an object, an active_profile that is null or the text '1.5', and an index that is null, a word,
// or text in fraction or exponent form. The number 1.9 is accepted as an index elsewhere. Pay also
// fails on records it cannot finish: a debt without current_balance, a nameless record while P is
// current, an array name, an entry that is not a record, or snapshots that are not a map.
TEST_F(Liabilities, UnusableBodiesDocumentsAndRecordsFailWithNothingWritten) {
  using Change = void (*)(json::value&);
  struct Case {
    const char* what;
    std::vector<const char*> paths;
    const char* body;
    Change change;
  };
  const std::vector<const char*> all = {"/api/debt/add", "/api/debt/pay", "/api/debt/delete",
                                        "/api/card/add", "/api/card/pay", "/api/card/delete"};
  const std::vector<const char*> indexed = {"/api/debt/pay", "/api/debt/delete", "/api/card/pay",
                                            "/api/card/delete"};
  const Case cases[] = {
      {"null body", all, "null", nullptr},
      {"array body", all, "[]", nullptr},
      {"text body", all, R"("x")", nullptr},
      {"number body", all, "3", nullptr},
      {"active_profile the conversion rejects", all, R"({"index": 0, "amount": 1})",
       [](json::value& d) { d.as_object()["active_profile"] = "1.5"; }},
      {"null active_profile", all, R"({"index": 0, "amount": 1})",
       [](json::value& d) { d.as_object()["active_profile"] = nullptr; }},
      {"index the conversion rejects", indexed, R"({"index": "x"})", nullptr},
      {"null index", indexed, R"({"index": null})", nullptr},
      {"index with a fraction in a text", indexed, R"({"index": "0.5"})", nullptr},
      {"index in exponent form", indexed, R"({"index": "1e0"})", nullptr},
      {"debt without current_balance",
       {"/api/debt/pay"},
       R"({"amount": 1})",
       [](json::value& d) { entry(d, "debts", 0).erase("current_balance"); }},
      {"nameless debt with a current period",
       {"/api/debt/pay"},
       R"({"amount": 1})",
       [](json::value& d) { entry(d, "debts", 0).erase("name"); }},
      {"nameless card with a current period",
       {"/api/card/pay"},
       R"({"amount": 1})",
       [](json::value& d) { entry(d, "cards", 0).erase("name"); }},
      {"a name that cannot be a key",
       {"/api/debt/pay"},
       R"({"amount": 1})",
       [](json::value& d) { entry(d, "debts", 0)["name"] = json::array{1}; }},
      {"an entry that is not a record",
       {"/api/card/pay"},
       R"({"amount": 1})",
       [](json::value& d) { profile_of(d)["cards"].as_array()[0] = "Visa"; }},
      {"snapshots that are not a map",
       {"/api/debt/pay"},
       R"({"amount": 1})",
       [](json::value& d) { current_slot(d)["debt_snapshots"] = json::array(); }},
  };
  for (const Case& c : cases) {
    for (const char* path : c.paths) {
      SCOPED_TRACE(std::string(c.what) + " " + path);
      json::value doc = liabilities({debt("Loan", 100.0)}, {card("Visa", 100.0)});
      if (c.change) c.change(doc);
      std::string before = write_compact(ts, doc);
      EXPECT_EQ(ts.post(path, c.body).status, 500);
      EXPECT_EQ(*ts.raw(), before);
    }
  }
}

// Without a current period the name is never needed.
TEST_F(Liabilities, ANamelessRecordIsPaidWhenNoPeriodIsCurrent) {
  json::object loan = debt("Loan", 100.0);
  json::object visa = card("Visa", 100.0);
  loan.erase("name");
  visa.erase("name");
  json::value doc = with(liabilities({loan}, {visa}), {{"current_period", nullptr}});
  ts.write_doc(doc);
  expect_ok(ts.post("/api/debt/pay", R"({"amount": 1})"));
  expect_ok(ts.post("/api/card/pay", R"({"amount": 1})"));
  entry(doc, "debts", 0)["current_balance"] = 99.0;
  entry(doc, "debts", 0)["payments"] = {payment(1.0)};
  entry(doc, "cards", 0)["balance"] = 99.0;
  entry(doc, "cards", 0)["payments"] = {card_payment(1.0)};
  expect_file(ts, doc);
}

// Stands for an earlier payment that edits must keep.
const json::array PAID{payment(100.0)};

// Alex at position 0 holds the entries the edits reach; Sam holds an empty list under the same
// key.
json::object of_profile(const char* key, json::array entries) {
  return household({{"profiles", json::array{profile("Alex", {{key, std::move(entries)}}),
                                             profile("Sam", {{key, json::array()}})}}});
}

// An edit reaches the entry at its position in the active profile's list;
// status, payments and every other entry stay as they were.
TEST(LiabilityEdits, ChangeTheNamedFieldsAndKeepStatusPaymentsAndOtherEntries) {
  // Text amounts convert, so '250' gives 250.0 and '12.34' gives 12.34, and apr 0 becomes 0.0. The
  // debt keeps Paid Off and its payments even though its balance rises to 250, and the first entry
  // is left unchanged.
  struct Case {
    const char* path;
    const char* body;
    json::object before;  // a document whose second entry the body edits
    json::object after;
  };
  const json::object paid_off{{"status", "Paid Off"}, {"payments", PAID}};
  const Case cases[] = {
      {"/api/debt/edit",
       R"({"index": 1, "name": "Car loan", "current_balance": "250", "apr": 0, "type": "Car"})",
       of_profile("debts", {debt("Other", 1.0), debt("Loan", 0.0, paid_off)}),
       of_profile("debts",
                  {debt("Other", 1.0),
                   debt("Car loan", 250.0, with(paid_off, {{"type", "Car"}, {"apr", 0.0}}))})},
      {"/api/card/edit", R"({"index": 1, "limit": 3000, "notes": "work", "balance": "12.34"})",
       of_profile("cards", {card("Visa", 1.0), card("Amex", 5.0, {{"payments", PAID}})}),
       of_profile("cards", {card("Visa", 1.0),
                            card("Amex", 12.34,
                                 {{"payments", PAID}, {"limit", 3000.0}, {"notes", "work"}})})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.body);
    // Each case gets its own TestService, so one edit's document cannot carry into the next.
    TestService ts;
    ts.write_doc(c.before);
    expect_ok(ts.post(c.path, c.body));
    expect_file(ts, c.after);
  }
}

// Another member's debts are out of reach.
TEST(LiabilityEdits, ReachOnlyTheActiveProfilesList) {
  TestService ts;
  json::object doc = household(
      {{"profiles", json::array{profile("Alex"),
                                profile("Sam", {{"debts", json::array{debt("Loan", 9.0)}}})}}});
  std::string before = write_compact(ts, doc);
  // Index 0 is looked up in Alex's empty debts rather than Sam's, so edit refuses with 404 and its
  // own message, and nothing is written.
  expect_refusal(ts.post("/api/debt/edit", R"({"index": 0, "name": "x"})"), 404,
                 "That entry no longer exists.");
  EXPECT_EQ(*ts.raw(), before);
}

}  // namespace
