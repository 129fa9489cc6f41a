// Records of the joint account and the personal lists, written the way the
// service writes them, and a fixed "today" so that dated records compare whole.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/fixed_day.h"
#include "support/household_fixture.h"

namespace money {

using namespace fixture;

// The separators of display texts: U+2014 and U+2192 with a space each side.
inline const std::string EM = " \xE2\x80\x94 ";
inline const std::string ARROW = " \xE2\x86\x92 ";

// A field's value in a record built by a test: a text (literal or built), a
// number, null, or any JSON value.
struct Field {
  json::value v;
  Field(const char* s) : v(s) {}
  Field(const std::string& s) : v(json::string(s)) {}
  Field(std::nullptr_t) : v(nullptr) {}
  Field(int i) : v(i) {}
  Field(json::value j) : v(std::move(j)) {}
};

// Today, as the tests fix it, in the two stored forms.
inline const std::string TODAY_DAY = "2025-03-10";
inline const std::string TODAY_SLASH = "10/03/2025";

// A test whose requests run at noon of TODAY, local time.
class OnToday : public ::testing::Test {
  FixedDay today_{2025, 3, 10};
};

inline json::object card(const std::string& name, double balance,
                         const json::object& changes = {}) {
  return with({{"name", name},
               {"type", "Credit Card"},
               {"balance", balance},
               {"limit", 1000.0},
               {"status", "Active"},
               {"payments", json::array()},
               {"notes", ""}},
              changes);
}

// An Expense as the add operation writes it, dated before today.
inline json::object expense(const std::string& reason, double amount,
                            const json::object& changes = {}) {
  return with({{"category", "MISC"},
               {"reason", reason},
               {"amount", amount},
               {"notes", ""},
               {"date", "2025-03-01"},
               {"budget_category", ""},
               {"paid_with_card", ""},
               {"is_purchase", false},
               {"is_topup", false},
               {"topup_category", ""},
               {"topup_amount", 0.0}},
              changes);
}

// A top-up contribution as a top-up books it (today unless told).
inline json::object contribution(const std::string& category, double amount, double topup_amount,
                                 const std::string& day = TODAY_DAY) {
  return expense("Joint top-up contribution" + EM + category, amount,
                 {{"notes", "Top-up from personal"},
                  {"date", day},
                  {"is_topup", true},
                  {"topup_category", category},
                  {"topup_amount", topup_amount}});
}

// A top-up Transfer (today unless told).
inline json::object topup_transfer(const std::string& type, double amount,
                                   const std::string& category,
                                   const std::string& day = TODAY_SLASH) {
  return {{"date", day},           {"type", type},
          {"amount", amount},      {"note", ""},
          {"is_topup", true},      {"topup_category", category},
          {"topup_amount", amount}};
}

// A joint-to-personal Transfer written today.
inline json::object j2p_transfer(const std::string& type, double amount, json::value note,
                                 const std::string& dest_type, json::value dest_name,
                                 json::value card_name) {
  return {{"date", TODAY_SLASH},    {"type", type},           {"amount", amount},
          {"note", note},           {"dest_type", dest_type}, {"dest_name", dest_name},
          {"card_name", card_name}, {"is_topup", false}};
}

inline json::object joint_tx(Field date, Field category, Field reason, double amount, Field notes) {
  return {{"date", date.v},
          {"category", category.v},
          {"reason", reason.v},
          {"amount", amount},
          {"notes", notes.v}};
}

inline json::object income(Field description, double amount,
                           Field allocated_to = "Available budget") {
  return {{"description", description.v}, {"amount", amount}, {"allocated_to", allocated_to.v}};
}

// A set-up household whose current period is P, built from period changes,
// with household changes applied last.
inline json::object with_period(const json::object& period_changes,
                                const json::object& household_changes = {}) {
  return household(
      with({{"periods", json::object{{"P", period("P", period_changes)}}}, {"current_period", "P"}},
           household_changes));
}

// The parts of a document that the tests change to state what they expect.
inline json::object& current(json::object& doc) {
  return doc["periods"].as_object()["P"].as_object();
}
inline json::object& slot0(json::object& doc) {
  return current(doc)["profiles"].as_object()["0"].as_object();
}
inline json::array& list(json::object& record, const char* key) {
  return record[key].as_array();
}
inline json::object& first_profile(json::object& doc) {
  return doc["profiles"].as_array()[0].as_object();
}

// The request fails with status 500 and the file keeps its bytes.
inline void expect_failure(TestService& ts, const std::string& path, const std::string& body,
                           const std::string& before) {
  SCOPED_TRACE(path + " " + body);
  EXPECT_EQ(ts.post(path, body).status, 500);
  EXPECT_EQ(*ts.raw(), before);
}

// The request answers {"ok": true} and the file keeps its bytes.
inline void expect_ok_unchanged(TestService& ts, const std::string& path, const std::string& body,
                                const std::string& before) {
  SCOPED_TRACE(path + " " + body);
  expect_ok(ts.post(path, body));
  EXPECT_EQ(*ts.raw(), before);
}

}  // namespace money
