#include "liabilities/liabilities_records.h"

#include "model/calendar.h"
#include "model/convert.h"
#include "model/lookups.h"
#include "model/records.h"

namespace {

// Where debts and cards differ.
struct Kind {
  std::string_view list;       // in the Profile
  std::string_view balance;    // in the record
  std::string_view snapshots;  // in the ProfileSlot
};

const Kind& kind_of(Liability liability) {
  static const Kind DEBT{"debts", "current_balance", "debt_snapshots"};
  static const Kind CARD{"cards", "balance", "card_snapshots"};
  return liability == Liability::Debt ? DEBT : CARD;
}

}  // namespace

bool pay_liability(json::object& doc, Liability liability, const json::value& index,
                   const json::value& amount, const json::value& note) {
  const Kind& kind = kind_of(liability);
  const bool is_debt = liability == Liability::Debt;
  Record profile = get_active_profile(doc);
  json::array none;
  auto list = profile->find(kind.list);
  json::array& entries = list == profile->end() ? none : list->value().as_array();
  auto pos = entry_position(index, entries.size());
  if (!pos) return false;
  json::object& entry = entries[*pos].as_object();

  const double paid = fval(amount);
  // A debt must carry its balance; a card without one owes nothing.
  const double before = fval(is_debt ? entry.at(kind.balance) : field(entry, kind.balance, 0));
  const double balance = floor0(round2(before - paid));
  entry[kind.balance] = balance;
  if (is_debt && balance <= 0.0) entry["status"] = "Paid Off";

  json::object payment{{"date", today_slash_form()}, {"amount", paid}, {"note", note}};
  if (!is_debt) payment["is_purchase"] = false;
  list_created(entry, "payments").push_back(std::move(payment));

  if (json::object* period = current_period(doc)) {
    // The name is read even when the slot is detached: a nameless record
    // cannot be noted, so the payment fails as a whole.
    std::string name = key_text(entry.at("name"));
    Record slot = active_slot(doc, *period);
    json::value& snapshots = slot->emplace(kind.snapshots, json::object()).first->value();
    snapshots.as_object()[name] = balance;
  }
  return true;
}

json::object& mortgage_record(json::object& doc) {
  return doc.emplace("mortgage", json::object()).first->value().as_object();
}
