/*
 * Works on the active profile's slot in the current period. Savings pots live in the slot's
 * savings map under key_text names. A contribution paid from the wage also appends an expense to
 * additional_expenses. An investment contribution can instead draw a savings pot down. Investment
 * pots are kept on the profile itself, so adding one needs no period.
 */
#include "personal/savings.h"

#include "model/convert.h"
#include "model/joint_records.h"
#include "model/personal_records.h"
#include "model/records.h"

namespace {

constexpr const char* SAVINGS = "savings";
constexpr const char* EXPENSES = "additional_expenses";
}  // namespace

Answer api_savings_update(Operation& op) {
  json::object* current = current_period(op.doc());
  if (!current) return refuse(NO_PERIOD, 400);
  const Body& body = op.body();
  // An array or object pot fails the request; a number pot is keyed by its compact form, so 5
  // becomes "5".
  std::string pot = key_text(body.get("pot", ""));
  double amount = fval(body.get("amount", 0));
  Record slot = active_slot(op.doc(), *current);
  // The pot is overwritten, not added to, and no expense is booked.
  map_created(*slot, SAVINGS)[pot] = amount;
  return ok();
}

Answer api_savings_contribute(Operation& op) {
  json::object* current = current_period(op.doc());
  if (!current) return refuse(NO_PERIOD, 400);
  const Body& body = op.body();
  std::string pot = key_text(body.get("dest", ""));
  double amount = fval(body.get("amount", 0));
  Record slot = active_slot(op.doc(), *current);

  json::object& savings = map_created(*slot, SAVINGS);
  // A missing pot reads as 0. For example, 10.1 plus 2.25 gives 12.35.
  savings[pot] = round2(fval(field(savings, pot, 0)) + amount);
  // The source defaults to "wage". Only that exact text books an expense, so "Wage" updates the
  // pot alone, and the expense carries the unrounded amount.
  if (is_text(body.get("source", "wage"), "wage")) {
    std::string reason = std::string(SAVINGS_CONTRIBUTION) + std::string(EM_DASH_SEP) + pot;
    list_created(*slot, EXPENSES).push_back(wage_expense(reason, amount, today_forms().day));
  }
  return ok();
}

Answer api_inv_contribute(Operation& op) {
  json::object* current = current_period(op.doc());
  if (!current) return refuse(NO_PERIOD, 400);
  const Body& body = op.body();
  // The fund is kept as whatever value was given and is stored unchanged in the record.
  json::value fund = body.get("type", "");
  double amount = fval(body.get("amount", 0));
  json::value source = body.get("source", "wage");
  json::value source_pot = body.get("source_pot", "");
  Record slot = active_slot(op.doc(), *current);
  // Read once, so the expense's day and the record's date come from one reading.
  TodayForms today = today_forms();

  if (is_text(source, "wage")) {
    // Shown, not used as a key: any value has a display form.
    std::string reason =
        std::string(INVESTMENT_CONTRIBUTION) + std::string(EM_DASH_SEP) + display_text(fund);
    list_created(*slot, EXPENSES).push_back(wage_expense(reason, amount, today.day));
  } else if (is_text(source, "savings") && counts_as_true(source_pot)) {
    json::object& savings = map_created(*slot, SAVINGS);
    std::string pot = key_text(source_pot);
    // Not rounded: only floored, since a pot cannot give more than it holds.
    savings[pot] = floor0(fval(field(savings, pot, 0)) - amount);
  }
  // The full amount, even when the pot held less.
  list_created(*slot, "investment_contributions")
      .push_back(json::object{
          {"type", fund},
          {"amount", amount},
          {"source", source},
          {"date", today.slash},
          {"source_pot", source_pot},
      });
  return ok();
}

Answer api_add_inv_pot(Operation& op) {
  json::object pot{{"name", op.body().get("name", "")}, {"notes", ""}};
  // This goes on the profile, not the slot, so no current period is needed.
  Record profile = get_active_profile(op.doc());
  list_created(*profile, "investment_pots").push_back(std::move(pot));
  return ok();
}
