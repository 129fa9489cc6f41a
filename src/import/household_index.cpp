/*
 * Collects from the household document what an import checks each line against: ids stored by
 * earlier imports, keys of existing entries, each payee's last category, each period's date span
 * and the payee rules under import_rules. The constructor copies all of this once, so later
 * changes to doc are not seen by holds, category_for or period_for. The free functions write payee
 * rules and CSV mappings back under import_rules, creating the objects they need.
 */
#include "import/household_index.h"

#include <cmath>
#include <cstdio>

#include "import/statement.h"
#include "model/calendar.h"
#include "model/convert.h"
#include "model/lookups.h"
#include "store/values.h"

namespace {

std::string text_of(const json::object& record, std::string_view key) {
  const json::value* v = record.if_contains(key);
  return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

// The sign is dropped so keys match however an amount is stored: -12.5 and 12.5 both give 1250.
long long cents(double amount) { return std::llround(std::fabs(amount) * 100.0); }

std::string entry_key(Family f, std::string_view day, double amount, std::string_view text) {
  return std::string(family_name(f)) + "|" + std::string(day) + "|" +
         std::to_string(cents(amount)) + "|" + payee_key(text);
}

std::string rule_key(Family f, std::string_view text) {
  return std::string(family_name(f)) + "|" + payee_key(text);
}

// A joint transaction's day is stored as DD/MM/YYYY; the index keeps YYYY-MM-DD.
std::string day_from_slash(const std::string& s) {
  int d = 0, m = 0, y = 0;
  // A day that does not scan as three slash-separated numbers is kept as written.
  if (std::sscanf(s.c_str(), "%d/%d/%d", &d, &m, &y) != 3) return s;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

std::string day_text(const std::optional<Date>& d) {
  char buf[48];
  // d must hold a value; the constructor calls this only after checking both ends.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d->year, d->month, d->day);
  return buf;
}

json::object* rules_map(json::object& doc, std::string_view key) {
  // A non-object import_rules, or non-object value under key, is replaced by an empty object,
  // discarding what was there.
  json::value& rules = doc["import_rules"];
  if (!rules.is_object()) rules = json::object();
  json::value& map = rules.as_object()[key];
  if (!map.is_object()) map = json::object();
  return &map.as_object();
}

}  // namespace

std::string_view family_name(Family f) {
  switch (f) {
    case Family::Expense: return "expense";
    case Family::Income: return "income";
    case Family::Joint: return "joint";
  }
  return "";
}

std::string import_id(std::string_view account, std::string_view fitid, std::string_view day,
                      double signed_amount, std::string_view text) {
  // Without a bank id the sign is written separately because cents drops it: -12.5 gives -1250
  // between the day and the payee key.
  if (!fitid.empty()) return std::string(account) + ":" + std::string(fitid);
  return "csv:" + std::string(day) + ":" + (signed_amount < 0 ? "-" : "") +
         std::to_string(cents(signed_amount)) + ":" + payee_key(text);
}

HouseholdIndex::HouseholdIndex(const json::object& doc) {
  // Incomes get no entry key, so they match as duplicates only by import_id; a later entry with
  // the same family and payee overwrites the category read earlier.
  auto note = [&](Family f, const json::object& e, std::string_view text_key,
                  std::string_view category_key, const std::string& day) {
    std::string id = text_of(e, "import_id");
    if (!id.empty()) ids_.insert(id);
    std::string text = text_of(e, text_key);
    if (f != Family::Income) entries_.insert(entry_key(f, day, fval(field(e, "amount", 0)), text));
    std::string category = text_of(e, category_key);
    if (!payee_key(text).empty() && !category.empty()) used_[rule_key(f, text)] = category;
  };
  if (auto name = current_period_name(doc)) current_ = *name;
  const json::value* periods = doc.if_contains("periods");
  if (periods && periods->is_object()) {
    for (const auto& kv : periods->get_object()) {
      const json::object* period = kv.value().if_object();
      if (!period) continue;
      auto start = parse_day_form(text_of(*period, "period_start"));
      auto end = parse_day_form(text_of(*period, "period_end"));
      // A period whose start or end does not parse gets no span, so period_for never picks it,
      // though its entries are still indexed.
      if (start && end) periods_.push_back({kv.key(), day_text(start), day_text(end)});
      if (const json::value* joint = period->if_contains("joint_transactions");
          joint && joint->is_array())
        for (const json::value& t : joint->get_array())
          if (const json::object* e = t.if_object())
            note(Family::Joint, *e, "reason", "category", day_from_slash(text_of(*e, "date")));
      const json::value* slots = period->if_contains("profiles");
      if (!slots || !slots->is_object()) continue;
      for (const auto& slot : slots->get_object()) {
        const json::object* s = slot.value().if_object();
        if (!s) continue;
        if (const json::value* list = s->if_contains("additional_expenses"); list && list->is_array())
          for (const json::value& x : list->get_array())
            if (const json::object* e = x.if_object())
              note(Family::Expense, *e, "reason", "category", text_of(*e, "date"));
        if (const json::value* list = s->if_contains("additional_incomes"); list && list->is_array())
          for (const json::value& x : list->get_array())
            if (const json::object* e = x.if_object())
              note(Family::Income, *e, "description", "allocated_to", "");
      }
    }
  }
  const json::value* rules = doc.if_contains("import_rules");
  const json::value* payees = rules && rules->is_object() ? rules->get_object().if_contains("payees")
                                                         : nullptr;
  if (payees && payees->is_object())
    for (const auto& kv : payees->get_object())
      if (kv.value().is_string()) rules_[kv.key()] = kv.value().get_string();
}

bool HouseholdIndex::holds(Family family, const std::string& id, std::string_view day,
                           double amount, std::string_view text) const {
  // An empty id never matches, since note stores no empty ids.
  if (ids_.contains(id)) return true;
  return family != Family::Income && entries_.contains(entry_key(family, day, amount, text));
}

std::optional<std::string> HouseholdIndex::category_for(Family family,
                                                        std::string_view text) const {
  std::string key = rule_key(family, text);
  // Rules recorded by imports win over categories seen on entries.
  if (payee_key(text).empty()) return std::nullopt;
  if (auto it = rules_.find(key); it != rules_.end()) return it->second;
  if (auto it = used_.find(key); it != used_.end()) return it->second;
  return std::nullopt;
}

std::optional<std::string> HouseholdIndex::period_for(std::string_view day) const {
  const Span* found = nullptr;
  for (const Span& p : periods_) {
    // The days are zero-padded YYYY-MM-DD, so string comparison orders them as dates; both ends
    // are inclusive.
    if (day < p.start || day > p.end) continue;
    if (p.name == current_) return p.name;
    if (!found) found = &p;
  }
  if (!found) return std::nullopt;
  return found->name;
}

void remember_category(json::object& doc, Family family, std::string_view text,
                       std::string_view category) {
  // A payee with an empty key is skipped, as category_for never looks one up.
  if (payee_key(text).empty()) return;
  (*rules_map(doc, "payees"))[rule_key(family, text)] = category;
}

const json::object* remembered_mapping(const json::object& doc, std::string_view signature) {
  const json::value* rules = doc.if_contains("import_rules");
  if (!rules || !rules->is_object()) return nullptr;
  const json::value* mappings = rules->get_object().if_contains("csv_mappings");
  if (!mappings || !mappings->is_object()) return nullptr;
  const json::value* m = mappings->get_object().if_contains(signature);
  return m ? m->if_object() : nullptr;
}

void remember_mapping(json::object& doc, std::string_view signature, json::object mapping) {
  (*rules_map(doc, "csv_mappings"))[signature] = std::move(mapping);
}
