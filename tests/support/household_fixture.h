// Records and documents for the HTTP-level tests, built the way the service
// writes them, so that whole files can be compared byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "store/default_document.h"
#include "store/json_codec.h"
#include "support/test_service.h"

namespace fixture {

// base with each of changes set: in place where base has the key, else appended.
inline json::object with(json::object base, const json::object& changes) {
  for (const auto& kv : changes) base[kv.key()] = kv.value();
  return base;
}

inline json::object profile(const std::string& name, const json::object& changes = {}) {
  return with({{"name", name},
               {"accent", "#00c48c"},
               {"global_wage", 0.0},
               {"global_core_expenses", json::array()},
               {"investment_pots", json::array()},
               {"personal_budget_categories", json::array()},
               {"debts", json::array()},
               {"cards", json::array()}},
              changes);
}

inline json::object slot(const json::object& changes = {}) {
  return with({{"wage", 0.0},
               {"core_expenses", json::array()},
               {"additional_expenses", json::array()},
               {"additional_incomes", json::array()},
               {"savings", json::object()},
               {"savings_targets", json::object()},
               {"savings_withdrawals", json::array()},
               {"savings_deposits", json::array()},
               {"debt_snapshots", json::object()},
               {"card_snapshots", json::object()},
               {"investment_contributions", json::array()},
               {"personal_rollover", 0.0},
               {"budget_categories", json::array()}},
              changes);
}

inline json::object period(const std::string& name, const json::object& changes = {}) {
  return with({{"name", name},
               {"period_start", "2025-03-05"},
               {"period_end", "2025-04-04"},
               {"created", "2025-03-05T10:00:00.123456"},
               {"locked", false},
               {"notes", ""},
               {"joint_allocated", json::object()},
               {"joint_share_pct", json::object()},
               {"joint_transactions", json::array()},
               {"joint_leftover", 0.0},
               {"transfers", json::array()},
               {"profiles", json::object{{"0", slot()}}}},
              changes);
}

// A set-up household: one profile named Alex unless changes say otherwise.
inline json::object household(const json::object& changes = {}) {
  return with(
      with(default_data(), {{"setup_done", true}, {"profiles", json::array{profile("Alex")}}}),
      changes);
}

// Writes doc compactly in its own key order: a valid file, but never the form
// the service writes, so any rewrite shows in the bytes. Gives those bytes.
inline std::string write_compact(TestService& ts, const json::value& doc) {
  ts.write_raw(json::serialize(doc));
  return *ts.raw();
}

inline void expect_file(TestService& ts, const json::value& doc) {
  auto raw = ts.raw();
  ASSERT_TRUE(raw) << "no data file";
  EXPECT_EQ(*raw, write_file_form(doc));
}

inline void expect_answer(const Reply& r, int status, const json::value& value) {
  EXPECT_EQ(r.status, status) << r.body;
  EXPECT_EQ(r.body, write_answer_form(value));
}

inline void expect_ok(const Reply& r) {
  expect_answer(r, 200, json::object{{"ok", true}});
}

inline void expect_refusal(const Reply& r, int status, const std::string& text) {
  expect_answer(r, status, json::object{{"error", text}});
}

}  // namespace fixture
