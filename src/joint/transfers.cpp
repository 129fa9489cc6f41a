/*
 * Moves money between the joint account and the active profile's slot in the current period. A
 * joint-to-personal transfer is booked as a joint transaction, as an income or a savings pot
 * increase, optionally on a card, and as a transfer entry. A top-up books the user's portions as
 * contribution expenses, raises allocations and leftover, and appends a top-up transfer. Deleting
 * a top-up asks topup_contributions which expenses it booked, so the day, reason, notes and
 * topup_category written here are what that pairing matches on.
 */
#include "joint/transfers.h"

#include <charconv>
#include <string>
#include <vector>

#include "joint/topup_pairing.h"
#include "model/convert.h"
#include "model/joint_records.h"
#include "model/lookups.h"
#include "model/personal_records.h"
#include "model/records.h"
#include "model/topup_records.h"

namespace {

// The default destination, and the one text that sends the money to an income; any other
// destination names a savings pot.
constexpr std::string_view PERSONAL_INCOME = "Personal income";

// Fixed-point with exactly two decimals, the double rounded to the nearest.
std::string two_decimals(double x) {
  // Larger than the longest fixed form of any double with two decimals, so to_chars cannot run out
  // of room and r.ptr always ends the digits.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 2);
  return std::string(buf, r.ptr);
}

// "Top-Up (Me: 12.50, Partner: 7.00)", each part only when above zero.
std::string topup_type(double me, double partner) {
  std::string parts;
  if (me > 0) parts = std::string(TOPUP_ME_PART) + two_decimals(me);
  // With me 0 and partner 7 this gives "Top-Up (Partner: 7.00)", which has no Me part, so a later
  // delete looks for no contributions of it.
  if (partner > 0) parts += (parts.empty() ? "" : ", ") + ("Partner: " + two_decimals(partner));
  return "Top-Up (" + parts + ")";
}

// The user's share of category in percent: 50 without an entry.
double share_pct(const json::object& period, std::string_view category) {
  auto shares = period.find("joint_share_pct");
  // A period without the map, or a category missing from it, counts as an even split.
  if (shares == period.end()) return 50;
  const json::object& map = shares->value().as_object();
  auto share = map.find(category);
  return share == map.end() ? 50 : fval(share->value());
}

// The top-up contribution that books the user's portion of a category's amount.
json::object contribution(std::string_view category, double portion, double amount,
                          std::string_view day) {
  // The expense itself is always MISC; the joint category goes into topup_category, and amount
  // holds the portion while topup_amount holds the whole allocation.
  return expense_record({.category = "MISC",
                         .reason = json::string(contribution_reason(category)),
                         .amount = portion,
                         .notes = json::string(CONTRIBUTION_NOTES),
                         .date = json::string(day),
                         .is_topup = true,
                         .topup_category = json::string(category),
                         .topup_amount = amount});
}

}  // namespace

Answer api_j2p(Operation& op) {
  json::object& doc = op.doc();
  json::object* current = current_period(doc);
  if (!current || is_locked(*current)) return refuse("No period or locked", 400);
  json::object& period = *current;
  Record slot = active_slot(doc, period);
  Record profile = get_active_profile(doc);
  const Body& body = op.body();
  double amount = fval(body.get("amount", 0));
  json::value category = body.get("category", "");
  json::value dest = body.get("dest", json::string(PERSONAL_INCOME));
  json::value card = body.get("card", "None");
  json::value note = body.get("note", "");
  // One reading of the day: the records of one transfer carry the same date.
  const TodayForms today = today_forms();

  required_list(period, "joint_transactions")
      .push_back(joint_transaction_record(json::string(today.slash), category,
                                          json::string(with_note("Transfer to personal", note)),
                                          amount, note));
  // Only an exact "Personal income" makes an income; otherwise a missing savings map is created
  // and the pot is summed and rounded, so 100.10 plus 25 stores 125.1.
  bool to_income = is_text(dest, PERSONAL_INCOME);
  if (to_income) {
    std::string description = std::string(TRANSFER_INCOME_START) + display_text(category) + ")";
    list_created(*slot, "additional_incomes")
        .push_back(income_record(json::string(with_note(description, note)), amount,
                                 json::string(TRANSFER_INCOME_ALLOCATION)));
  } else {
    auto stored = slot->find("savings");
    json::object& savings =
        stored == slot->end() ? (*slot)["savings"].emplace_object() : stored->value().as_object();
    std::string pot = key_text(dest);
    savings[pot] = round2(fval(field(savings, pot, 0)) + amount);
  }
  // The default "None", and any value that does not count as true, leaves every card balance
  // untouched and the transfer's card_name empty.
  bool card_named = counts_as_true(card) && !is_text(card, "None");
  if (card_named) raise_card_balance(*profile, card, amount);

  std::string type =
      "Joint (" + display_text(category) + ")" + std::string(ARROW_SEP) + display_text(dest);
  if (card_named) type += " + " + display_text(card);
  // is_topup false keeps a later delete of this transfer from searching for contributions.
  list_created(period, "transfers")
      .push_back(json::object{{"date", today.slash},
                              {"type", type},
                              {"amount", amount},
                              {"note", note},
                              {"dest_type", to_income ? "personal" : "savings"},
                              {"dest_name", to_income ? json::value("") : dest},
                              {"card_name", card_named ? card : json::value("")},
                              {"is_topup", false}});
  return ok();
}

Answer api_topup(Operation& op) {
  json::object& doc = op.doc();
  json::object* current = current_period(doc);
  if (!current) return refuse(NO_PERIOD, 400);
  json::object& period = *current;
  Record slot = active_slot(doc, period);
  const Body& body = op.body();
  double me = fval(body.get("me_amount", 0));
  double partner = fval(body.get("partner_amount", 0));
  json::value given = body.get("allocations", json::object());
  const json::object& allocations = given.as_object();
  // One reading of the day: a deleted top-up finds its contributions by the
  // transfer's day, so both must carry the same one even across midnight.
  const TodayForms today = today_forms();

  // The user's portion of each category depends on the share alone; whether
  // the user paid anything decides only whether portions are booked.
  if (me > 0) {
    for (const auto& [category, value] : allocations) {
      double amount = fval(value);
      if (amount <= 0) continue;
      // An allocation of 40 with a share of 60 gives a portion of 24; a share of 0 gives 0 and
      // books nothing for that category.
      double portion = round2(amount * share_pct(period, category) / 100);
      if (portion > 0)
        list_created(*slot, "additional_expenses")
            .push_back(contribution(category, portion, amount, today.day));
    }
  }
  double allocated_total = 0;
  for (const auto& [category, value] : allocations) {
    double amount = fval(value);
    // Summed before the skip, so every allocation counts toward the total: me 50, partner 30 and
    // Food 60 leave a rest of 20 for the leftover; allocating more than 80 leaves the leftover as
    // it was.
    allocated_total += amount;
    if (amount <= 0) continue;
    // Looked up only for a positive amount; at throws when the period has no joint_allocated.
    json::object& allocated = period.at("joint_allocated").as_object();
    allocated[category] = round2(fval(field(allocated, category, 0)) + amount);
  }
  double total = me + partner;
  double rest = round2(total - allocated_total);
  if (rest > 0) period["joint_leftover"] = round2(fval(field(period, "joint_leftover", 0)) + rest);

  // A single allocation names its category even when its amount is not positive; several leave
  // topup_category empty, which the pairing reads as any category.
  list_created(period, "transfers")
      .push_back(json::object{
          {"date", today.slash},
          {"type", topup_type(me, partner)},
          {"amount", total},
          {"note", ""},
          {"is_topup", true},
          {"topup_category",
           allocations.size() == 1 ? json::string(allocations.begin()->key()) : json::string()},
          {"topup_amount", total}});
  return ok();
}

Answer api_del_transfer(Operation& op) {
  json::object& doc = op.doc();
  json::object* current = current_period(doc);
  if (!current) return refuse(NO_PERIOD, 400);
  json::object& period = *current;
  auto index = entry_position(op.body().get("index", 0), list_or_empty(period, "transfers").size());
  if (!index) return ok_unchanged();
  json::array& transfers = required_list(period, "transfers");
  const json::value& deleted = transfers[*index];
  if (deleted.is_object() && counts_as_true(field(deleted.get_object(), "is_topup", false))) {
    Record slot = active_slot(doc, period);
    json::array& expenses = list_created(*slot, "additional_expenses");
    std::vector<std::size_t> withdrawn = topup_contributions(transfers, *index, expenses);
    for (std::size_t position : withdrawn) {
      const json::object& entry = expenses[position].as_object();
      // Allocations are withdrawn while the entries still stand, since erasing first would shift
      // the positions and leave entry dangling.
      withdraw_allocation(period, field(entry, "topup_category", ""), topup_amount_of(entry));
    }
    erase_positions(expenses, withdrawn);
  }
  // The transfer goes last: topup_contributions reads the list with this transfer still at index.
  transfers.erase(transfers.begin() + static_cast<std::ptrdiff_t>(*index));
  return ok();
}
