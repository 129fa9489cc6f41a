#include "household/view.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/calendar.h"
#include "model/convert.h"
#include "model/lookups.h"
#include "store/values.h"

namespace {

// The page rounds a figure this way: round2, with no negative zero, and 0 for
// a sum beyond the range of doubles (an answer cannot hold one).
double figure(double x) {
  if (!std::isfinite(x)) return 0.0;
  double r = round2(x);
  return r == 0.0 ? 0.0 : r;
}

const json::value* member(const json::object& record, std::string_view key) {
  auto it = record.find(key);
  return it == record.end() ? nullptr : &it->value();
}

const json::array* list_at(const json::object& record, std::string_view key) {
  const json::value* v = member(record, key);
  return v && v->is_array() ? &v->get_array() : nullptr;
}

const json::object* object_at(const json::object& record, std::string_view key) {
  const json::value* v = member(record, key);
  return v && v->is_object() ? &v->get_object() : nullptr;
}

std::int64_t count_at(const json::object& record, std::string_view key) {
  const json::array* list = list_at(record, key);
  return list ? static_cast<std::int64_t>(list->size()) : 0;
}

double amount_of(const json::value& entry) {
  if (!entry.is_object()) return 0.0;
  const json::value* a = member(entry.get_object(), "amount");
  return a ? fval(*a) : 0.0;
}

// The amounts of a list added up in order, unrounded (what rounds is decided
// by the caller, as the page does).
double sum_amounts(const json::object& slot, std::string_view key) {
  double total = 0.0;
  if (const json::array* list = list_at(slot, key))
    for (const json::value& e : *list) total += amount_of(e);
  return total;
}

// Adds amount to the total under name in totals.
void add_to(json::object& totals, std::string_view name, double amount) {
  auto [it, fresh] = totals.emplace(name, 0.0);
  (void)fresh;
  it->value().get_double() += amount;
}

void round_each(json::object& totals) {
  for (auto& kv : totals) kv.value() = figure(kv.value().get_double());
}

json::value copy_or_empty_object(const json::object& slot, std::string_view key,
                                 const json::storage_ptr& sp) {
  if (const json::object* o = object_at(slot, key)) return json::value(*o, sp);
  return json::object(sp);
}

// What a member's slot put into each savings pot and each investment in one
// period, unrounded, for the totals that carry across periods.
struct SlotSums {
  json::object pots;
  json::object investments;
};

json::object member_figures(const json::object& slot, SlotSums& sums, const json::storage_ptr& sp) {
  const json::value* wage_value = member(slot, "wage");
  double wage = wage_value ? fval(*wage_value) : 0.0;
  double incomes = sum_amounts(slot, "additional_incomes");
  double core = sum_amounts(slot, "core_expenses");
  double additional = sum_amounts(slot, "additional_expenses");
  double money_in = figure(wage + incomes);
  double money_out = figure(core + additional);

  double savings = 0.0;
  if (const json::object* pots = object_at(slot, "savings")) {
    for (const auto& kv : *pots) {
      savings += fval(kv.value());
      add_to(sums.pots, kv.key(), fval(kv.value()));
    }
  }

  json::object by_category(sp);
  std::int64_t topups = 0;
  if (const json::array* expenses = list_at(slot, "additional_expenses")) {
    for (const json::value& e : *expenses) {
      if (!e.is_object()) continue;
      const json::object& expense = e.get_object();
      const json::value* category = member(expense, "category");
      bool named = category && category->is_string() && !category->get_string().empty();
      add_to(by_category, named ? std::string_view(category->get_string()) : "MISC", amount_of(e));
      const json::value* topup = member(expense, "is_topup");
      if (topup && counts_as_true(*topup)) ++topups;
    }
  }
  round_each(by_category);

  json::object investments(sp);
  if (const json::array* contributions = list_at(slot, "investment_contributions")) {
    for (const json::value& c : *contributions) {
      if (!c.is_object()) continue;
      const json::value* type = member(c.get_object(), "type");
      if (type && type->is_string()) add_to(investments, type->get_string(), amount_of(c));
    }
  }
  sums.investments = investments;
  round_each(investments);

  json::object counts(sp);
  counts.reserve(5);
  counts.emplace("additional_expenses", count_at(slot, "additional_expenses"));
  counts.emplace("topups", topups);
  counts.emplace("additional_incomes", count_at(slot, "additional_incomes"));
  counts.emplace("core_expenses", count_at(slot, "core_expenses"));
  counts.emplace("investment_contributions", count_at(slot, "investment_contributions"));

  json::object out(sp);
  out.reserve(14);
  out.emplace("wage", figure(wage));
  out.emplace("incomes", figure(incomes));
  out.emplace("money_in", money_in);
  out.emplace("core", figure(core));
  out.emplace("additional", figure(additional));
  out.emplace("money_out", money_out);
  out.emplace("left", figure(money_in - money_out));
  out.emplace("savings", figure(savings));
  out.emplace("by_category", std::move(by_category));
  out.emplace("investments", std::move(investments));
  out.emplace("debt_snapshots", copy_or_empty_object(slot, "debt_snapshots", sp));
  out.emplace("card_snapshots", copy_or_empty_object(slot, "card_snapshots", sp));
  out.emplace("counts", std::move(counts));
  return out;
}

json::object index_entry(std::string_view name, const json::value& body,
                         std::vector<std::pair<std::string, SlotSums>>& slot_sums,
                         const json::storage_ptr& sp) {
  json::object entry(sp);
  entry.reserve(7);
  entry.emplace("name", name);
  const json::object* period = body.is_object() ? &body.get_object() : nullptr;
  auto stored = [&](std::string_view key) -> json::value {
    const json::value* v = period ? member(*period, key) : nullptr;
    return v ? json::value(*v, sp) : json::value(nullptr, sp);
  };
  entry.emplace("period_start", stored("period_start"));
  entry.emplace("period_end", stored("period_end"));
  entry.emplace("locked", period != nullptr && is_locked(*period));
  entry.emplace("joint_transactions", period ? count_at(*period, "joint_transactions") : 0);
  entry.emplace("transfers", period ? count_at(*period, "transfers") : 0);
  json::object members(sp);
  if (const json::object* slots = period ? object_at(*period, "profiles") : nullptr) {
    members.reserve(slots->size());
    for (const auto& kv : *slots) {
      if (!kv.value().is_object()) continue;
      slot_sums.emplace_back(std::string(kv.key()), SlotSums{});
      members.emplace(kv.key(),
                      member_figures(kv.value().get_object(), slot_sums.back().second, sp));
    }
  }
  entry.emplace("members", std::move(members));
  const json::value* leftover = period ? member(*period, "joint_leftover") : nullptr;
  entry.emplace("joint_leftover", figure(leftover ? fval(*leftover) : 0.0));
  return entry;
}

// Periods in the order they ran, as positions into the index: by first day
// (the same day by name), then those whose first day does not read, by name.
std::vector<std::size_t> running_order(const json::array& index) {
  struct Key {
    std::optional<Date> start;
    std::string_view name;
  };
  std::vector<Key> keys;
  keys.reserve(index.size());
  for (const json::value& e : index) {
    const json::object& entry = e.get_object();
    const json::value& start = entry.at("period_start");
    keys.push_back({start.is_string() ? parse_day_form(start.get_string()) : std::nullopt,
                    entry.at("name").get_string()});
  }
  std::vector<std::size_t> order(index.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Key& x = keys[a];
    const Key& y = keys[b];
    if (x.start.has_value() != y.start.has_value()) return x.start.has_value();
    if (x.start && *x.start != *y.start) return *x.start < *y.start;
    return x.name < y.name;
  });
  return order;
}

// Adds what each pot (or investment) of one period holds to the running totals.
void add_all(json::object& totals, const json::object& period_sums) {
  for (const auto& kv : period_sums) add_to(totals, kv.key(), kv.value().get_double());
}

json::object rounded(const json::object& totals, const json::storage_ptr& sp) {
  json::object out(totals, sp);
  round_each(out);
  return out;
}

// What carries from period to period, computed here and never stored: each
// member's pots and investments hold what went into them in every period up
// to and including this one ("savings_held", "investments_held"), and the
// joint money left unallocated in the periods before this one
// ("joint_leftover_carried"). sums holds each entry's slot sums.
void add_carried(json::array& index,
                 const std::vector<std::vector<std::pair<std::string, SlotSums>>>& sums,
                 const json::storage_ptr& sp) {
  struct Running {
    json::object pots, investments;
  };
  std::vector<std::pair<std::string, Running>> members;
  auto running_for = [&](const std::string& key) -> Running& {
    for (auto& m : members)
      if (m.first == key) return m.second;
    members.emplace_back(key, Running{});
    return members.back().second;
  };
  double leftover = 0.0;
  for (std::size_t at : running_order(index)) {
    json::object& entry = index[at].get_object();
    entry.emplace("joint_leftover_carried", figure(leftover));
    leftover += entry.at("joint_leftover").get_double();
    for (const auto& [key, slot] : sums[at]) {
      Running& r = running_for(key);
      add_all(r.pots, slot.pots);
      add_all(r.investments, slot.investments);
      json::object& figures = entry.at("members").get_object().at(key).get_object();
      figures.emplace("savings_held", rounded(r.pots, sp));
      figures.emplace("investments_held", rounded(r.investments, sp));
    }
  }
}

// The answer for the period named held (none when empty). The document is
// taken apart: the bodies of the other periods are dropped, never copied.
Answer view_of(Operation& op, json::object& doc, std::optional<std::string_view> held) {
  const json::storage_ptr& sp = doc.storage();
  json::array index(sp);
  json::value held_name(nullptr, sp);
  auto periods = doc.find("periods");
  if (periods != doc.end() && periods->value().is_object()) {
    json::object& all = periods->value().get_object();
    index.reserve(all.size());
    std::vector<std::vector<std::pair<std::string, SlotSums>>> sums(all.size());
    std::size_t at = 0;
    for (const auto& kv : all)
      index.emplace_back(index_entry(kv.key(), kv.value(), sums[at++], sp));
    add_carried(index, sums, sp);
    json::object kept(sp);
    if (held) {
      auto it = all.find(*held);
      held_name = json::string(it->key(), sp);
      kept.emplace(it->key(), std::move(it->value()));
    }
    periods->value() = std::move(kept);
  }
  json::object out(sp);
  out.reserve(4);
  out.emplace("document", std::move(doc));
  out.emplace("period", std::move(held_name));
  out.emplace("index", std::move(index));
  // Read under the same lock as the document: what undo and redo would do to
  // exactly the household shown.
  out.emplace("journal", op.store().journal_state(op.held()));
  return answer(std::move(out));
}

}  // namespace

Answer api_view(Operation& op) {
  json::object& doc = op.doc();
  return view_of(op, doc, current_period_name(doc));
}

Answer api_view_period(Operation& op) {
  if (!op.body().has("period")) return view_of(op, op.doc(), std::nullopt);
  json::value name = op.body().get("period", nullptr);
  if (!name.is_string()) return refuse("Choose a period by its name.", 400);
  json::object& doc = op.doc();
  auto periods = doc.find("periods");
  if (periods == doc.end() || !periods->value().is_object() ||
      !periods->value().get_object().contains(name.get_string()))
    return refuse("That period no longer exists.", 404);
  return view_of(op, doc, std::string_view(name.get_string()));
}
