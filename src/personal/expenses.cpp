/*
 * Handles the active profile's additional expenses and incomes in the current period's slot.
 * Adding and editing an expense keep card balances in step through raise_card_balance. Deleting a
 * top-up contribution first withdraws its allocation and transfers from the period, and only then
 * erases the entry. Entries booked by top-ups, wage contributions or joint transfers are refused
 * on edit with 409, so they can only be deleted.
 */
#include "personal/expenses.h"

#include <cmath>

#include "model/calendar.h"
#include "model/convert.h"
#include "model/edits.h"
#include "model/joint_records.h"
#include "model/lookups.h"
#include "model/personal_records.h"
#include "model/records.h"
#include "model/topup_records.h"

namespace {

// An entry that a top-up booked, or that the page marked as one: both marks
// must count as true.
bool is_topup_contribution(const json::value& entry) {
  // A missing is_topup reads as false and a missing topup_category as "", so either mark alone is
  // not enough.
  if (!entry.is_object()) return false;
  const json::object& e = entry.get_object();
  return counts_as_true(field(e, "is_topup", false)) &&
         counts_as_true(field(e, "topup_category", ""));
}

// Removes every top-up transfer of category whose amount is within 0.01 of
// amount; the period gets an empty list when it had none.
void remove_matching_topups(json::object& period, const json::value& category, double amount) {
  // Creating the list when it is absent keeps the erase below working on an array.
  json::array& transfers = list_created(period, "transfers");
  auto matches = [&](const json::value& t) {
    const json::object* transfer = t.if_object();
    if (!transfer || !counts_as_true(field(*transfer, "is_topup", false))) return false;
    auto c = transfer->find("topup_category");
    // The category must be equal as a JSON value, so a text never matches a number. The amount
    // comes from topup_amount, then amount. For example, with 25.0 both 25.004 and 24.996 match,
    // but 25.02 does not.
    return c != transfer->end() && c->value() == category &&
           std::fabs(amount - topup_amount_of(*transfer)) < 0.01;
  };
  erase_where(transfers, matches);
}

// The fields an edit may change, each naming its key, its label and how its value is checked.
// Fields outside this table are not changed by an edit.
constexpr EditableField EXPENSE_FIELDS[] = {
    {"category", "category", FieldKind::Text},
    {"reason", "reason", FieldKind::Text},
    {"amount", "amount", FieldKind::Amount},
    {"notes", "notes", FieldKind::Text},
    {"date", "date", FieldKind::Text},
    {"budget_category", "budget category", FieldKind::Text},
    {"paid_with_card", "card", FieldKind::Text},
};
constexpr EditableKind EXPENSE{"An expense", EXPENSE_FIELDS};

constexpr EditableField INCOME_FIELDS[] = {
    {"description", "description", FieldKind::Text},
    {"amount", "amount", FieldKind::Amount},
    {"allocated_to", "allocation", FieldKind::Text},
};
constexpr EditableKind INCOME{"An income", INCOME_FIELDS};

// Texts of the 409 refusals for entries that another operation wrote.
constexpr std::string_view TOPUP_CONTRIBUTION_FIXED =
    "This expense is your part of a joint top-up, so it cannot be changed on its own: "
    "delete the top-up transfer and make the top-up again.";
constexpr std::string_view WAGE_CONTRIBUTION_FIXED =
    "This expense was written by a savings or investment contribution, so it cannot be changed "
    "on its own: delete it and make the contribution again (deleting it leaves the pot as it is).";
constexpr std::string_view TRANSFER_INCOME_FIXED =
    "This income was written by a transfer from the joint account, so it cannot be changed on "
    "its own: delete it, its joint transaction and the transfer, and make the transfer again.";

// What a purchase did to the cards, taken back and done again: the old card
// loses the old amount and the new card gains the new one, or one card moves
// by the difference, each rounded to two decimals as the add rounds.
void move_purchase(json::object& profile, const json::value& old_card, double old_amount,
                   const json::value& new_card, double new_amount) {
  // A card value counts as a purchase only when it is truthy, so "" and a missing card move no
  // balance.
  bool was_purchase = counts_as_true(old_card), is_purchase = counts_as_true(new_card);
  // Same card: one move by the difference, so 100 to 120 on card A raises A by 20.
  if (was_purchase && is_purchase && old_card == new_card) {
    raise_card_balance(profile, new_card, new_amount - old_amount);
    return;
  }
  // Different cards: A 100 to B 120 lowers A by 100 and raises B by 120.
  if (was_purchase) raise_card_balance(profile, old_card, -old_amount);
  if (is_purchase) raise_card_balance(profile, new_card, new_amount);
}

}  // namespace

Answer api_add_expense(Operation& op) {
  json::object& doc = op.doc();
  json::object* current = current_period(doc);
  // Both refusals come before the slot is fetched.
  if (!current) return refuse(NO_PERIOD, 400);
  if (is_locked(*current)) return refuse(LOCKED, 400);
  Record slot = active_slot(doc, *current);
  const Body& body = op.body();
  // The amount is converted once, so the stored record and the card balance get the same number.
  double amount = fval(body.get("amount", 0));
  // The card value is kept as given and stored on the expense as it is.
  json::value card = body.get("paid_with_card", "");
  list_created(*slot, "additional_expenses")
      .push_back(expense_record({.category = body.get("category", "MISC"),
                                 .reason = body.get("reason", ""),
                                 .amount = amount,
                                 .notes = body.get("notes", ""),
                                 .date = body.get("date", json::string(today_day_form())),
                                 .budget_category = body.get("budget_category", ""),
                                 .paid_with_card = card,
                                 .is_topup = body.get("is_topup", false),
                                 .topup_category = body.get("topup_category", ""),
                                 .topup_amount = fval(body.get("topup_amount", 0))}));
  // Only the first card of the active profile with this exact name moves; if there is no such
  // card, no balance changes.
  if (counts_as_true(card)) raise_card_balance(*get_active_profile(doc), card, amount);
  return ok();
}

Answer api_del_expense(Operation& op) {
  json::object& doc = op.doc();
  json::object* current = current_period(doc);
  if (!current) return refuse(NO_PERIOD, 400);
  json::object& period = *current;
  Record slot = active_slot(doc, period);
  // The range check uses list_or_empty, so an absent list gives ok_unchanged without creating one.
  // A list that is present but is not an array fails the request.
  auto index =
      entry_position(op.body().get("index", 0), list_or_empty(*slot, "additional_expenses").size());
  if (!index) return ok_unchanged();
  // A position was found, so the list is present and holds the entry.
  json::array& expenses = required_list(*slot, "additional_expenses");
  const json::value& entry = expenses[*index];
  if (is_topup_contribution(entry)) {
    const json::object& e = entry.get_object();
    // This is a copy, not a reference into the entry, and it is passed on while the period's map
    // and lists change.
    json::value category = e.at("topup_category");
    double amount = topup_amount_of(e);
    // The allocation and the transfers are handled before the erase, while the entry can still be
    // read.
    withdraw_allocation(period, category, amount);
    remove_matching_topups(period, category, amount);
  }
  // A plain expense, or one with only one top-up mark, is erased without touching allocations or
  // transfers.
  expenses.erase(expenses.begin() + static_cast<std::ptrdiff_t>(*index));
  return ok();
}

Answer api_edit_expense(Operation& op) {
  json::object& doc = op.doc();
  json::object* current = current_period(doc);
  if (!current) return refuse(NO_PERIOD, 400);
  if (is_locked(*current)) return refuse(LOCKED, 400);
  Record slot = active_slot(doc, *current);
  const json::value& body = op.body().raw();
  // find_list may give no list; edit_target reports that as a refusal with its status.
  EditTarget target = edit_target(body, find_list(*slot, "additional_expenses"), EXPENSE);
  if (target.refusal) return refuse(target.refusal->text, target.refusal->status);
  json::object& entry = *target.entry;
  // Both checks come before any field or balance changes, so a refused edit writes nothing.
  if (is_topup_contribution(entry)) return refuse(TOPUP_CONTRIBUTION_FIXED, 409);
  if (is_wage_contribution(entry)) return refuse(WAGE_CONTRIBUTION_FIXED, 409);

  // The card and amount are read before the changes and again after them, so the move can undo the
  // old purchase.
  json::value old_card = field(entry, "paid_with_card", "");
  double old_amount = fval(field(entry, "amount", 0));
  bool changed = apply_changes(entry, body.get_object(), EXPENSE);
  json::value new_card = field(entry, "paid_with_card", "");
  double new_amount = fval(field(entry, "amount", 0));
  // Stored as a JSON bool derived from the card, whatever is_purchase held before.
  json::value is_purchase = counts_as_true(new_card);
  // A missing is_purchase reads as null and never equals a bool, so the first edit always writes
  // it.
  if (field(entry, "is_purchase", nullptr) != is_purchase) {
    entry["is_purchase"] = is_purchase;
    changed = true;
  }
  // An unchanged purchase moves no balance: adding nothing would still round one.
  if (new_card != old_card || new_amount != old_amount)
    move_purchase(*get_active_profile(doc), old_card, old_amount, new_card, new_amount);
  return changed ? ok() : ok_unchanged();
}

Answer api_add_income(Operation& op) {
  json::object& doc = op.doc();
  json::object* current = current_period(doc);
  if (!current) return refuse(NO_PERIOD, 400);
  Record slot = active_slot(doc, *current);
  const Body& body = op.body();
  // allocated_to defaults to "Available budget"; the amount goes through fval.
  list_created(*slot, "additional_incomes")
      .push_back(income_record(body.get("description", ""), fval(body.get("amount", 0)),
                               body.get("allocated_to", "Available budget")));
  return ok();
}

Answer api_edit_income(Operation& op) {
  json::object& doc = op.doc();
  json::object* current = current_period(doc);
  if (!current) return refuse(NO_PERIOD, 400);
  Record slot = active_slot(doc, *current);
  const json::value& body = op.body().raw();
  EditTarget target = edit_target(body, find_list(*slot, "additional_incomes"), INCOME);
  if (target.refusal) return refuse(target.refusal->text, target.refusal->status);
  // Refused with 409 before any field changes.
  if (is_transfer_income(*target.entry)) return refuse(TRANSFER_INCOME_FIXED, 409);
  return apply_changes(*target.entry, body.get_object(), INCOME) ? ok() : ok_unchanged();
}

Answer api_del_income(Operation& op) {
  json::object& doc = op.doc();
  json::object* current = current_period(doc);
  if (!current) return refuse(NO_PERIOD, 400);
  Record slot = active_slot(doc, *current);
  // The list may be absent, which counts as empty and gives ok_unchanged.
  return erase_entry(*slot, "additional_incomes", op.body().get("index", 0)) ? ok()
                                                                             : ok_unchanged();
}
