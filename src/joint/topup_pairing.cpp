#include "joint/topup_pairing.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "model/convert.h"
#include "model/records.h"
#include "model/topup_records.h"

// Pairing a top-up transfer with its contributions. Neither refers to the
// other, but a top-up books its entries on its own day (dd/mm/yyyy on the
// transfer, yyyy-mm-dd on the entries), one per category, only of its category
// when it names one, none when its type has no "Me: " part, and top-ups book
// in the order their transfers are listed. Sharing the day's entries out in
// that order among the day's top-ups, an entry goes with the deleted top-up
// only when every possible sharing gives it to that top-up (the earliest and
// latest possible owners come from filling greedily from the front and from
// the back). An entry that could be another top-up's stays, and so do all of
// them when the day's entries cannot be shared out at all (one whose own
// transfer is gone).

namespace {

const json::string* text_at(const json::object& record, std::string_view key) {
  auto it = record.find(key);
  return it == record.end() ? nullptr : it->value().if_string();
}

// dd/mm/yyyy as yyyy-mm-dd; nothing for any other text.
std::optional<std::string> day_form_of(const json::string* slash) {
  if (!slash || slash->size() != 10 || (*slash)[2] != '/' || (*slash)[5] != '/')
    return std::nullopt;
  std::string_view s = *slash;
  return std::string(s.substr(6, 4)) + "-" + std::string(s.substr(3, 2)) + "-" +
         std::string(s.substr(0, 2));
}

// A top-up transfer that may have booked contributions: the user's part of it
// (the "Me: " part of its type) was above zero.
bool may_have_booked(const json::object& transfer) {
  if (!counts_as_true(field(transfer, "is_topup", false))) return false;
  const json::string* type = text_at(transfer, "type");
  return !type || std::string_view(*type).find(TOPUP_ME_PART) != std::string_view::npos;
}

struct Booker {
  // The one category it booked, or empty when it named several or none.
  std::string only;
  bool accepts(const std::string& category) const { return only.empty() || only == category; }
};

struct Entry {
  std::size_t position;
  std::string category;
};

// The category of an entry shaped as a contribution booked on day, or nothing.
std::optional<std::string> contribution_category(const json::value& v, const std::string& day) {
  const json::object* e = v.if_object();
  if (!e || !counts_as_true(field(*e, "is_topup", false))) return std::nullopt;
  const json::string* category = text_at(*e, "topup_category");
  const json::string* reason = text_at(*e, "reason");
  const json::string* notes = text_at(*e, "notes");
  const json::string* date = text_at(*e, "date");
  if (!category || category->empty() || !reason || !notes || !date) return std::nullopt;
  if (*reason != contribution_reason(*category) || *notes != CONTRIBUTION_NOTES || *date != day)
    return std::nullopt;
  return std::string(*category);
}

// Each entry's owner when the top-ups are filled greedily in the given
// direction (+1 from the front, -1 from the back); nothing when some entry
// fits no top-up.
std::optional<std::vector<std::ptrdiff_t>> greedy_owners(const std::vector<Booker>& bookers,
                                                         const std::vector<Entry>& entries,
                                                         int step) {
  const auto n = static_cast<std::ptrdiff_t>(bookers.size());
  const auto m = static_cast<std::ptrdiff_t>(entries.size());
  std::vector<std::ptrdiff_t> owners(entries.size());
  std::ptrdiff_t owner = step > 0 ? -1 : n;
  std::set<std::string> used;
  for (std::ptrdiff_t i = step > 0 ? 0 : m - 1; i >= 0 && i < m; i += step) {
    const std::string& category = entries[i].category;
    bool stays =
        owner >= 0 && owner < n && bookers[owner].accepts(category) && !used.count(category);
    if (!stays) {
      do owner += step;
      while (owner >= 0 && owner < n && !bookers[owner].accepts(category));
      if (owner < 0 || owner >= n) return std::nullopt;
      used.clear();
    }
    used.insert(category);
    owners[i] = owner;
  }
  return owners;
}

}  // namespace

std::vector<std::size_t> topup_contributions(const json::array& transfers, std::size_t x,
                                             const json::array& expenses) {
  const json::object& deleted = transfers[x].as_object();
  std::optional<std::string> day = day_form_of(text_at(deleted, "date"));
  if (!day || !may_have_booked(deleted)) return {};

  std::vector<Booker> bookers;
  std::ptrdiff_t mine = -1;
  for (std::size_t i = 0; i < transfers.size(); ++i) {
    const json::object* t = transfers[i].if_object();
    if (!t || !may_have_booked(*t) || field(*t, "date", nullptr) != deleted.at("date")) continue;
    if (i == x) mine = static_cast<std::ptrdiff_t>(bookers.size());
    const json::string* only = text_at(*t, "topup_category");
    bookers.push_back({only ? std::string(*only) : std::string()});
  }

  // Entries that no top-up of the day could have booked are someone else's.
  // (Looked up, not searched per entry: a day may hold many of both.)
  bool any_category = false;
  std::set<std::string> named;
  for (const Booker& b : bookers) {
    if (b.only.empty()) any_category = true;
    else named.insert(b.only);
  }
  std::vector<Entry> entries;
  for (std::size_t j = 0; j < expenses.size(); ++j) {
    std::optional<std::string> category = contribution_category(expenses[j], *day);
    if (category && (any_category || named.count(*category)))
      entries.push_back({j, std::move(*category)});
  }

  auto earliest = greedy_owners(bookers, entries, +1);
  auto latest = greedy_owners(bookers, entries, -1);
  std::vector<std::size_t> positions;
  if (!earliest || !latest) return positions;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if ((*earliest)[i] == mine && (*latest)[i] == mine) positions.push_back(entries[i].position);
  return positions;
}
