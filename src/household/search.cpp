/*
 * Finds additional expenses, additional incomes and joint transactions across every period.
 * api_search accepts only an object body, and read_filters turns it into Filters or a refusal
 * text. A Search then walks each period: period() hands each slot's lists and the joint list to
 * list(), which passes every object entry to consider(). consider() adds each match to the running
 * sums and records it by views and pointers into the document, so the document must stay alive and
 * unchanged until result() has sorted and described the matches.
 */
#include "household/search.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/calendar.h"
#include "model/convert.h"
#include "store/values.h"

namespace {

enum class Kind { Expense, Income, Joint };

constexpr std::string_view KIND_NAMES[] = {"expense", "income", "joint"};

// Lower case for ASCII and for the two-byte letters of Latin, Greek and
// Cyrillic, whose lower case has the same length; anything else as it is.
char32_t lower(char32_t c) {
  // Every mapping here keeps a code point below 0x800, so a two-byte letter folds to a two-byte
  // letter and fold_into never changes a text's byte length.
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;
  if (c >= 0x100 && c <= 0x137) return c == 0x130 ? c : (c | 1);
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c | 1;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3A9) return c == 0x3A2 ? c : c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  return c;
}

char ascii_lower(char b) { return b >= 'A' && b <= 'Z' ? static_cast<char>(b + 0x20) : b; }

// s in lower case, into out (reused, so that folding thousands of texts
// allocates once).
void fold_into(std::string_view s, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(ascii_lower(static_cast<char>(b)));
      ++i;
      continue;
    }
    std::size_t start = i;
    std::optional<char32_t> c = decode_utf8(s, i);
    // Only a decoded character under 0x800 that changes is rewritten, as two bytes: 0x410 becomes
    // 0x430, pushed as 0xD0 0xB0. An undecodable sequence, a longer character or one without a
    // lower case is copied byte for byte from start to where i now stands.
    if (c && *c < 0x800 && lower(*c) != *c) {
      char32_t l = lower(*c);
      out.push_back(static_cast<char>(0xC0 | (l >> 6)));
      out.push_back(static_cast<char>(0x80 | (l & 0x3F)));
    } else {
      out.append(s.substr(start, i - start));
    }
  }
}

// A day as one comparable number, YYYYMMDD.
std::int32_t day_key(const Date& d) { return d.year * 10000 + d.month * 100 + d.day; }

// D/M/YYYY (one or two digits for day and month), the form joint transactions store.
std::optional<Date> parse_slash_form(std::string_view s) {
  // For example, with "5/3/2025", a = 1 and b = 3, and the day form built is "2025-3-5", which
  // parse_day_form then judges. Anything after the second slash, further slashes included, lands
  // in the year part.
  std::size_t a = s.find('/');
  if (a == std::string_view::npos) return std::nullopt;
  std::size_t b = s.find('/', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  std::string day_form;
  day_form.append(s.substr(b + 1)).append("-").append(s.substr(a + 1, b - a - 1)).append("-");
  day_form.append(s.substr(0, a));
  return parse_day_form(day_form);
}

// An absent filter stays empty and lets everything pass. ascii_text is set when the folded text
// holds only ASCII bytes, which lets text_found compare in place. limit is how many matches are
// listed, not how many are counted.
struct Filters {
  std::optional<std::string> text;  // folded
  bool ascii_text = false;
  std::optional<Kind> kind;
  std::optional<std::string> category, budget_category, card;
  std::optional<double> min_amount, max_amount;
  std::optional<std::int32_t> from, to;
  std::size_t limit = 200;
};

// The body's value under key, or nullptr when absent or null.
const json::value* given(const json::object& body, std::string_view key) {
  const json::value* v = body.if_contains(key);
  return v && !v->is_null() ? v : nullptr;
}

// Accepts whole numbers of either sign and finite doubles. Text, booleans and non-finite values
// give nothing, so such a bound or limit is refused.
std::optional<double> number_of(const json::value& v) {
  if (v.is_int64()) return static_cast<double>(v.get_int64());
  if (v.is_uint64()) return static_cast<double>(v.get_uint64());
  if (v.is_double() && std::isfinite(v.get_double())) return v.get_double();
  return std::nullopt;
}

// The filters of body, or the reason they cannot be used.
std::optional<std::string_view> read_filters(const json::object& body, Filters& f) {
  // The checks run in this order and the first failure is the answer, so a body with two bad
  // filters is refused for the earlier one.
  struct NameFilter {
    const char* key;
    std::optional<std::string> Filters::*into;
    std::string_view refusal;
  };
  static const NameFilter names[] = {
      {"category", &Filters::category, "Choose a category by its name."},
      {"budget_category", &Filters::budget_category, "Choose a budget category by its name."},
      {"card", &Filters::card, "Choose a card by its name."},
  };
  for (const NameFilter& n : names) {
    if (const json::value* v = given(body, n.key)) {
      if (!v->is_string()) return n.refusal;
      f.*n.into = std::string(v->get_string());
    }
  }
  if (const json::value* v = given(body, "text")) {
    if (!v->is_string()) return "The search text must be text.";
    std::string folded;
    fold_into(v->get_string(), folded);
    // A text that folds to nothing sets no text filter, so "" matches every entry.
    if (!folded.empty()) {
      f.ascii_text = std::all_of(folded.begin(), folded.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
      f.text = std::move(folded);
    }
  }
  if (const json::value* v = given(body, "kind")) {
    auto it = std::find(std::begin(KIND_NAMES), std::end(KIND_NAMES),
                        v->is_string() ? std::string_view(v->get_string()) : "");
    if (it == std::end(KIND_NAMES)) return "Choose a kind: expense, income or joint.";
    f.kind = static_cast<Kind>(it - std::begin(KIND_NAMES));
  }
  if (const json::value* v = given(body, "min_amount")) {
    if (!(f.min_amount = number_of(*v))) return "The smallest amount must be a number.";
  }
  if (const json::value* v = given(body, "max_amount")) {
    if (!(f.max_amount = number_of(*v))) return "The largest amount must be a number.";
  }
  if (f.min_amount && f.max_amount && *f.min_amount > *f.max_amount)
    return "The smallest amount is above the largest.";
  // Returns true when key is absent or holds a readable day, which is then stored as its day_key.
  // A non-string or an unreadable day gives false, and the caller's refusal follows.
  auto day = [&](const char* key, std::optional<std::int32_t>& into) {
    const json::value* v = given(body, key);
    if (!v) return true;
    std::optional<Date> d = v->is_string() ? parse_day_form(v->get_string()) : std::nullopt;
    if (d) into = day_key(*d);
    return d.has_value();
  };
  if (!day("from", f.from)) return "Give the first day as YYYY-MM-DD.";
  if (!day("to", f.to)) return "Give the last day as YYYY-MM-DD.";
  if (f.from && f.to && *f.from > *f.to) return "The first day is after the last day.";
  if (const json::value* v = given(body, "limit")) {
    std::optional<double> n = number_of(*v);
    // A limit of 0 is accepted and lists nothing, while count, spent and received still cover
    // every match. 2.5 and -1 are refused. Values from 1e9 up are capped before the cast, so the
    // cast stays in range.
    if (!n || *n < 0 || *n != std::floor(*n)) return "Give how many matches to list as a whole number from 0.";
    f.limit = *n >= 1e9 ? std::size_t(1e9) : static_cast<std::size_t>(*n);
  }
  return std::nullopt;
}

// Gives an empty view when the key is absent or not a string, so an exact name filter of ""
// matches an entry that lacks that text.
std::string_view text_at(const json::object& entry, std::string_view key) {
  const json::value* v = entry.if_contains(key);
  return v && v->is_string() ? std::string_view(v->get_string()) : std::string_view();
}

// One entry that passed the filters, with what ordering and answering need.
struct Match {
  std::int32_t day;  // day_key, or -1 without a day
  std::size_t seq;   // the order in which the entries were met
  Kind kind;
  // period and member view the document's keys, and entry points into the document; none of them
  // is copied until describe.
  std::string_view period;
  std::string_view member;
  std::size_t index;
  const json::object* entry;
  double amount;
  std::string_view category;  // empty for incomes
};

class Search {
 public:
  explicit Search(const Filters& f) : f_(f) {}

  // An income has no date of its own, so start_day is used for it, and it is -1 when period_start
  // does not read. Slots are walked in stored order, each giving its expenses and then its
  // incomes, with the joint list last; this order fixes seq.
  void period(std::string_view name, const json::object& period) {
    std::optional<Date> start = parse_day_form(text_at(period, "period_start"));
    std::int32_t start_day = start ? day_key(*start) : -1;
    if (const json::value* slots = period.if_contains("profiles"); slots && slots->is_object()) {
      for (const auto& kv : slots->get_object()) {
        if (!kv.value().is_object()) continue;
        const json::object& slot = kv.value().get_object();
        list(slot, "additional_expenses", Kind::Expense, name, kv.key(), start_day);
        list(slot, "additional_incomes", Kind::Income, name, kv.key(), start_day);
      }
    }
    list(period, "joint_transactions", Kind::Joint, name, {}, start_day);
  }

  json::value result(const json::storage_ptr& sp) {
    // Only the first shown matches are put in order: newest day first, and on one day the higher
    // seq (the entry met later) first. For example, limit 2 over days 20250301, 20250305 and -1
    // lists 20250305, then 20250301.
    std::size_t shown = std::min(f_.limit, matches_.size());
    auto newest_first = [](const Match& a, const Match& b) {
      return a.day != b.day ? a.day > b.day : a.seq > b.seq;
    };
    std::partial_sort(matches_.begin(), matches_.begin() + static_cast<std::ptrdiff_t>(shown),
                      matches_.end(), newest_first);
    json::array listed(sp);
    listed.reserve(shown);
    for (std::size_t i = 0; i < shown; ++i) listed.emplace_back(describe(matches_[i], sp));
    json::object out(sp);
    out.reserve(6);
    out.emplace("matches", std::move(listed));
    out.emplace("count", static_cast<std::uint64_t>(matches_.size()));
    out.emplace("spent", figure(spent_));
    out.emplace("received", figure(received_));
    out.emplace("total", figure(spent_ - received_));
    out.emplace("truncated", shown < matches_.size());
    return out;
  }

 private:
  // A sum as the page shows it: rounded, never -0.0, and 0.0 for a sum beyond
  // the range of doubles (an answer cannot hold one).
  static double figure(double x) {
    if (!std::isfinite(x)) return 0.0;
    double r = round2(x);
    return r == 0.0 ? 0.0 : r;
  }

  void list(const json::object& holder, std::string_view key, Kind kind, std::string_view period,
            std::string_view member, std::int32_t start_day) {
    // A list of the wrong kind is skipped whole, before its entries advance seq_.
    if (f_.kind && *f_.kind != kind) return;
    const json::value* v = holder.if_contains(key);
    if (!v || !v->is_array()) return;
    const json::array& entries = v->get_array();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // seq_ advances even for a non-object entry, and i stays the entry's position in the stored
      // array, which the answer gives as index.
      ++seq_;
      if (!entries[i].is_object()) continue;
      consider(entries[i].get_object(), kind, period, member, i, start_day);
    }
  }

  bool text_found(std::string_view s) {
    // Folding keeps byte lengths, so a text shorter than the folded needle cannot contain it.
    if (s.size() < f_.text->size()) return false;
    if (f_.ascii_text) {
      // Only ASCII can match an ASCII needle: compared in place, nothing copied.
      auto same = [](char a, char b) { return ascii_lower(a) == b; };
      // Bytes from 0x80 up pass ascii_lower unchanged and never equal a needle byte, so the result
      // is the same as folding first.
      return std::search(s.begin(), s.end(), f_.text->begin(), f_.text->end(), same) != s.end();
    }
    fold_into(s, folded_);
    return folded_.find(*f_.text) != std::string::npos;
  }

  void consider(const json::object& e, Kind kind, std::string_view period, std::string_view member,
                std::size_t index, std::int32_t start_day) {
    // An expense without a category counts as "MISC", and a joint transaction keeps its stored
    // category, even an empty one. An income has none, so a category filter never matches an
    // income.
    std::string_view category;
    if (kind == Kind::Expense) {
      category = text_at(e, "category");
      if (category.empty()) category = "MISC";
    } else if (kind == Kind::Joint) {
      category = text_at(e, "category");
    }
    if (f_.category && (kind == Kind::Income || category != *f_.category)) return;
    if (f_.budget_category &&
        (kind != Kind::Expense || text_at(e, "budget_category") != *f_.budget_category))
      return;
    if (f_.card && (kind != Kind::Expense || text_at(e, "paid_with_card") != *f_.card)) return;

    const json::value* a = e.if_contains("amount");
    double amount = a ? fval(*a) : 0.0;
    // These are written as negated comparisons, so an amount that compares false with everything
    // (NaN) is dropped whenever a bound is given. Both bounds include their ends.
    if (f_.min_amount && !(amount >= *f_.min_amount)) return;
    if (f_.max_amount && !(amount <= *f_.max_amount)) return;

    std::int32_t day = start_day;
    if (kind != Kind::Income) {
      std::string_view stored = text_at(e, "date");
      std::optional<Date> d = kind == Kind::Joint ? parse_slash_form(stored) : parse_day_form(stored);
      day = d ? day_key(*d) : -1;
    }
    // When either day bound is given, an entry without a readable day is left out; without bounds
    // it stays, with day -1.
    if ((f_.from || f_.to) && day < 0) return;
    if (f_.from && day < *f_.from) return;
    if (f_.to && day > *f_.to) return;

    if (f_.text) {
      static constexpr std::string_view expense_texts[] = {
          "reason", "notes", "category", "budget_category", "paid_with_card", "topup_category"};
      static constexpr std::string_view income_texts[] = {"description", "allocated_to"};
      static constexpr std::string_view joint_texts[] = {"reason", "notes", "category"};
      auto any_found = [&](const auto& keys) {
        for (std::string_view k : keys)
          if (text_found(text_at(e, k))) return true;
        return false;
      };
      bool found = kind == Kind::Expense  ? any_found(expense_texts)
                   : kind == Kind::Income ? any_found(income_texts)
                                          : any_found(joint_texts);
      if (!found) return;
    }

    (kind == Kind::Income ? received_ : spent_) += amount;
    matches_.push_back({day, seq_, kind, period, member, index, &e, amount, category});
  }

  static json::object describe(const Match& m, const json::storage_ptr& sp) {
    json::object out(sp);
    out.reserve(9);
    out.emplace("period", m.period);
    out.emplace("kind", KIND_NAMES[static_cast<int>(m.kind)]);
    if (m.kind != Kind::Joint) out.emplace("member", m.member);
    out.emplace("index", static_cast<std::uint64_t>(m.index));
    if (m.day < 0) {
      out.emplace("date", nullptr);
    } else {
      char day[16];
      // The day_key is split back into its parts: 20250305 gives 2025, 03 and 05, written as
      // "2025-03-05".
      std::snprintf(day, sizeof day, "%04d-%02d-%02d", m.day / 10000, m.day / 100 % 100,
                    m.day % 100);
      out.emplace("date", day);
    }
    // An income shows its description and the other kinds their reason. category is null for
    // incomes and may be empty for joint transactions.
    out.emplace("text", text_at(*m.entry, m.kind == Kind::Income ? "description" : "reason"));
    out.emplace("amount", m.amount);
    if (m.kind == Kind::Income)
      out.emplace("category", nullptr);
    else
      out.emplace("category", m.category);
    out.emplace("entry", json::value(*m.entry, sp));
    return out;
  }

  // This is a reference, so the Filters passed in must outlive the Search.
  const Filters& f_;
  std::vector<Match> matches_;
  std::size_t seq_ = 0;
  double spent_ = 0.0;
  double received_ = 0.0;
  std::string folded_;
};

}  // namespace

Answer api_search(Operation& op) {
  // Only an object of filters is read. Periods are walked in stored order, and a periods value or
  // period that is not an object is skipped.
  if (!op.body().raw().is_object()) return refuse("Search with an object of filters.", 400);
  Filters filters;
  if (auto refusal = read_filters(op.body().object(), filters)) return refuse(*refusal, 400);
  json::object& doc = op.doc();
  Search search(filters);
  if (const json::value* periods = doc.if_contains("periods"); periods && periods->is_object())
    for (const auto& kv : periods->get_object())
      if (kv.value().is_object()) search.period(kv.key(), kv.value().get_object());
  return answer(search.result(doc.storage()));
}
