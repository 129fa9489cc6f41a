/*
 * Serves the active profile's debts and cards lists. Adding builds a record from body values or
 * defaults, with status "Active" and no payments; editing goes through edit_profile_entry with a
 * field table; paying hands index, amount and note to pay_liability; deleting uses erase_entry by
 * index. The two kinds differ only in list key, fields and defaults.
 */
#include "liabilities/debts.h"

#include "liabilities/liabilities_records.h"
#include "model/convert.h"
#include "model/edits.h"
#include "model/lookups.h"
#include "model/personal_records.h"
#include "model/records.h"

namespace {

// Only the fields listed here can be edited; status and payments are left out, so an edit never
// touches them.
constexpr EditableField DEBT_FIELDS[] = {
    {"name", "name", FieldKind::Text},
    {"type", "type", FieldKind::Text},
    {"original_balance", "original balance", FieldKind::Amount},
    {"current_balance", "current balance", FieldKind::Amount},
    {"apr", "APR", FieldKind::Amount},
    {"min_payment", "minimum payment", FieldKind::Amount},
};
constexpr EditableKind DEBT{"A debt", DEBT_FIELDS};

constexpr EditableField CARD_FIELDS[] = {
    {"name", "name", FieldKind::Text},         {"type", "type", FieldKind::Text},
    {"balance", "balance", FieldKind::Amount}, {"limit", "limit", FieldKind::Amount},
    {"notes", "notes", FieldKind::Text},
};
constexpr EditableKind CARD{"A card", CARD_FIELDS};

// An edit of an entry of the active profile's list under key.
Answer edit_profile_entry(Operation& op, std::string_view key, const EditableKind& kind) {
  Record profile = get_active_profile(op.doc());
  // The profile is looked up per request; edit_entry's refusal becomes the answer, and an edit
  // that changes nothing is answered as unchanged.
  EditOutcome e = edit_entry(op.body().raw(), find_list(*profile, key), kind);
  if (e.refusal) return refuse(e.refusal->text, e.refusal->status);
  return e.changed ? ok() : ok_unchanged();
}

}  // namespace

// Amounts go through fval, so absent ones are stored as 0; type defaults to "Other".
Answer api_add_debt(Operation& op) {
  const Body& body = op.body();
  json::object debt{
      {"name", body.get("name", "")},
      {"type", body.get("type", "Other")},
      {"original_balance", fval(body.get("original_balance", 0))},
      {"current_balance", fval(body.get("current_balance", 0))},
      {"apr", fval(body.get("apr", 0))},
      {"min_payment", fval(body.get("min_payment", 0))},
      {"status", "Active"},
      {"payments", json::array()},
  };
  Record profile = get_active_profile(op.doc());
  list_created(*profile, "debts").push_back(std::move(debt));
  return ok();
}

// A false from pay_liability means index named no debt, and nothing was changed.
Answer api_pay_debt(Operation& op) {
  const Body& body = op.body();
  if (!pay_liability(op.doc(), Liability::Debt, body.get("index", 0), body.get("amount", 0),
                     body.get("note", "")))
    return refuse("Not found", 404);
  return ok();
}

Answer api_edit_debt(Operation& op) {
  return edit_profile_entry(op, "debts", DEBT);
}

Answer api_del_debt(Operation& op) {
  Record profile = get_active_profile(op.doc());
  // A false from erase_entry means no entry at index, answered as ok with nothing written.
  return erase_entry(*profile, "debts", op.body().get("index", 0)) ? ok() : ok_unchanged();
}

// Same shape as a debt but with a single balance and a limit, type defaulting to "Credit Card" and
// notes kept as given.
Answer api_add_card(Operation& op) {
  const Body& body = op.body();
  json::object card{
      {"name", body.get("name", "")},
      {"type", body.get("type", "Credit Card")},
      {"balance", fval(body.get("balance", 0))},
      {"limit", fval(body.get("limit", 0))},
      {"status", "Active"},
      {"payments", json::array()},
      {"notes", body.get("notes", "")},
  };
  Record profile = get_active_profile(op.doc());
  list_created(*profile, "cards").push_back(std::move(card));
  return ok();
}

Answer api_pay_card(Operation& op) {
  const Body& body = op.body();
  if (!pay_liability(op.doc(), Liability::Card, body.get("index", 0), body.get("amount", 0),
                     body.get("note", "")))
    return refuse("Not found", 404);
  return ok();
}

Answer api_edit_card(Operation& op) {
  return edit_profile_entry(op, "cards", CARD);
}

Answer api_del_card(Operation& op) {
  Record profile = get_active_profile(op.doc());
  return erase_entry(*profile, "cards", op.body().get("index", 0)) ? ok() : ok_unchanged();
}
