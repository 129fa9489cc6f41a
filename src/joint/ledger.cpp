/*
 * Answers the requests on the current period's joint transactions and joint budget figures. Each
 * handler first looks up the current period and refuses or does nothing without one. Adding and
 * editing refuse a locked period; deleting and setting allocations and the leftover do not check
 * the lock. Handlers answer ok_unchanged when nothing changed, so the caller can skip the save.
 */
#include "joint/ledger.h"

#include "model/calendar.h"
#include "model/convert.h"
#include "model/edits.h"
#include "model/joint_records.h"
#include "model/lookups.h"
#include "model/personal_records.h"
#include "model/records.h"

namespace {

// Each entry names the request field, the record field and how the value is read; edit_entry
// accepts only these fields.
constexpr EditableField JOINT_FIELDS[] = {
    {"date", "date", FieldKind::Text},     {"category", "category", FieldKind::Text},
    {"reason", "reason", FieldKind::Text}, {"amount", "amount", FieldKind::Amount},
    {"notes", "notes", FieldKind::Text},
};
// The text given is how edit_entry names the entry in its messages.
constexpr EditableKind JOINT_TRANSACTION{"A joint transaction", JOINT_FIELDS};

}  // namespace

Answer api_add_joint(Operation& op) {
  json::object* current = current_period(op.doc());
  if (!current) return refuse(NO_PERIOD, 400);
  if (is_locked(*current)) return refuse(LOCKED, 400);
  const Body& body = op.body();
  // Missing fields get defaults: today's date in slash form, empty texts and an amount of 0.
  required_list(*current, "joint_transactions")
      .push_back(joint_transaction_record(body.get("date", json::string(today_slash_form())),
                                          body.get("category", ""), body.get("reason", ""),
                                          fval(body.get("amount", 0)), body.get("notes", "")));
  return ok();
}

Answer api_del_joint(Operation& op) {
  json::object* current = current_period(op.doc());
  if (!current) return refuse(NO_PERIOD, 400);
  // An index that erases nothing is not refused; the answer only reports no change.
  return erase_entry(*current, "joint_transactions", op.body().get("index", 0))
             ? ok()
             : ok_unchanged();
}

Answer api_edit_joint(Operation& op) {
  json::object* current = current_period(op.doc());
  if (!current) return refuse(NO_PERIOD, 400);
  if (is_locked(*current)) return refuse(LOCKED, 400);
  EditOutcome e =
      edit_entry(op.body().raw(), find_list(*current, "joint_transactions"), JOINT_TRANSACTION);
  if (e.refusal) return refuse(e.refusal->text, e.refusal->status);
  return e.changed ? ok() : ok_unchanged();
}

Answer api_set_alloc(Operation& op) {
  json::object* current = current_period(op.doc());
  if (!current) return refuse(NO_PERIOD, 400);
  json::object& period = *current;
  const Body& body = op.body();
  std::string category = key_text(body.get("category", ""));
  // Expects the period to hold both objects already; a missing share percentage is stored as 50.
  period.at("joint_allocated").as_object()[category] = fval(body.get("allocated", 0));
  period.at("joint_share_pct").as_object()[category] = fval(body.get("share_pct", 50));
  return ok();
}

Answer api_set_leftover(Operation& op) {
  json::object* period = current_period(op.doc());
  // Without a current period this answers success with no change rather than refusing.
  if (!period) return ok_unchanged();
  (*period)["joint_leftover"] = fval(op.body().get("leftover", 0));
  return ok();
}
