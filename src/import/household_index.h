// What an import compares its lines with in the household: the entries
// already there (to find duplicates), the categories used for each payee
// (to suggest one) and the periods whose dates hold a day.
#pragma once

#include <boost/json.hpp>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace json = boost::json;

// Where a line goes: an expense of the active profile (a card purchase too),
// an income of it, or a joint transaction.
enum class Family { Expense, Income, Joint };
std::string_view family_name(Family f);

// The key stored as "import_id" on an entry an import made: the account and
// the bank's id for a transaction that has one, else the day, signed amount
// and payee, which is what a statement without ids repeats on a second export.
std::string import_id(std::string_view account, std::string_view fitid, std::string_view day,
                      double signed_amount, std::string_view text);

class HouseholdIndex {
 public:
  // Reads every period of doc (all slots, the joint ledger) and the rules
  // kept under "import_rules".
  explicit HouseholdIndex(const json::object& doc);

  // Whether the household holds an entry that this line made, or an entry of
  // the same family with the same day, amount and payee (typed in by hand).
  bool holds(Family family, const std::string& id, std::string_view day, double amount,
             std::string_view text) const;
  // The category last chosen for this payee in an import, else the one the
  // household's own entries of that family last used; nothing when neither.
  std::optional<std::string> category_for(Family family, std::string_view text) const;
  // The period whose dates hold day: the current one when it does, else the
  // first in stored order; nothing when none does.
  std::optional<std::string> period_for(std::string_view day) const;
  const std::string& current() const { return current_; }

 private:
  std::set<std::string> ids_;
  std::set<std::string> entries_;  // family, day, cents and payee key
  std::map<std::string, std::string> used_;   // family and payee key -> category
  std::map<std::string, std::string> rules_;  // the same, from what imports recorded
  struct Span {
    std::string name, start, end;  // YYYY-MM-DD
  };
  std::vector<Span> periods_;
  std::string current_;
};

// Records the chosen category of a payee under "import_rules" of doc.
void remember_category(json::object& doc, Family family, std::string_view text,
                       std::string_view category);
// The CSV mapping remembered for a header signature, or nullptr.
const json::object* remembered_mapping(const json::object& doc, std::string_view signature);
void remember_mapping(json::object& doc, std::string_view signature, json::object mapping);
