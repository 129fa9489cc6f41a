/*
 * Serves the two requests that bring a bank statement into the household document. The preview
 * decodes base64 content, reads it as OFX or CSV through read_file, and for each statement line
 * works out its kind, category and period and whether it is held already or repeated, changing
 * nothing. The apply request checks every line the page sends, refuses the whole request at the
 * first bad one and skips duplicates. It then writes the planned lines into their periods and
 * remembers categories and the CSV column mapping. Both build a HouseholdIndex over the document,
 * and apply adds no entry until every line has passed its checks.
 */
#include "import/import_api.h"

#include <cmath>
#include <set>

#include "import/csv_reader.h"
#include "import/household_index.h"
#include "import/ofx_reader.h"
#include "model/calendar.h"
#include "model/convert.h"
#include "model/joint_records.h"
#include "model/lookups.h"
#include "model/records.h"

namespace {

// These reasons go back in duplicate_reason and in the skipped list; the preview treats an empty
// reason as "not a duplicate".
constexpr std::string_view ALREADY_HELD = "already in the household";
constexpr std::string_view TWICE = "twice in this file";

// Decodes standard base64 (line breaks allowed); nothing when it is not.
std::optional<std::string> from_base64(std::string_view in) {
  // Maps a base64 character to its 6-bit value, or -1 for any other character.
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  // Every 4 input characters give 3 bytes, so this is the size for unpadded input without line
  // breaks.
  out.reserve(in.size() / 4 * 3);
  unsigned bits = 0;
  int count = 0, padding = 0;
  for (char c : in) {
    // Line breaks are skipped so that wrapped base64 still decodes.
    if (c == '\n' || c == '\r') continue;
    // Padding is only counted here; any data character after it makes the input refused below.
    if (c == '=') {
      ++padding;
      continue;
    }
    int v = value(c);
    if (v < 0 || padding) return std::nullopt;
    // Four 6-bit values fill 24 bits, which are then written out as three bytes.
    bits = (bits << 6) | static_cast<unsigned>(v);
    if (++count == 4) {
      out += static_cast<char>((bits >> 16) & 0xFF);
      out += static_cast<char>((bits >> 8) & 0xFF);
      out += static_cast<char>(bits & 0xFF);
      bits = 0;
      count = 0;
    }
  }
  // A single leftover character holds only 6 bits, less than one byte.
  if (count == 1 || padding > 2) return std::nullopt;
  // Two leftover characters hold 12 bits and give one byte; three hold 18 bits and give two. For
  // example, "TQ==" gives 19 and 16, so bits = 19*64+16 = 1232, and 1232>>4 = 77, one byte.
  if (count >= 2) out += static_cast<char>((bits >> (count == 2 ? 4 : 10)) & 0xFF);
  if (count == 3) out += static_cast<char>((bits >> 2) & 0xFF);
  return out;
}

// A missing key yields fallback; a present value that is not a string yields nothing, which
// callers turn into a 400.
std::optional<std::string> text_field(const Body& body, std::string_view key,
                                      std::string_view fallback) {
  json::value v = body.get(key, json::string(fallback));
  if (!v.is_string()) return std::nullopt;
  return std::string(v.get_string());
}

// A missing or non-string value gives "", which is how an unset column reads.
std::string mapping_text(const json::object& m, std::string_view key) {
  const json::value* v = m.if_contains(key);
  return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

ColumnMapping mapping_from(const json::object& m) {
  return {mapping_text(m, "date"),  mapping_text(m, "amount"), mapping_text(m, "debit"),
          mapping_text(m, "credit"), mapping_text(m, "text"),   mapping_text(m, "category")};
}

// The same six keys that mapping_from reads, so a mapping sent back unchanged reads the same.
json::object mapping_json(const ColumnMapping& m) {
  return {{"amount", m.amount}, {"category", m.category}, {"credit", m.credit},
          {"date", m.date},     {"debit", m.debit},       {"text", m.text}};
}

// The kinds a target and direction give; card is the card the lines were paid with.
std::string kind_of(bool joint, bool money_out, const std::string& card) {
  // The joint target wins over direction; personal money in is income, and money out is a card
  // purchase only when a card was named.
  if (joint) return "joint";
  if (!money_out) return "income";
  return card.empty() ? "expense" : "card_purchase";
}

// Every kind other than income and joint, card_purchase included, belongs to the Expense family.
Family family_of(std::string_view kind) {
  if (kind == "income") return Family::Income;
  if (kind == "joint") return Family::Joint;
  return Family::Expense;
}

std::string default_category(Family f, const json::object& doc) {
  if (f == Family::Expense) return "MISC";
  if (f == Family::Income) return "Available budget";
  // The joint default is the first entry of config.joint_categories when that entry is a string,
  // else "".
  const json::value* config = doc.if_contains("config");
  const json::value* list = config && config->is_object()
                                ? config->get_object().if_contains("joint_categories")
                                : nullptr;
  if (list && list->is_array() && !list->get_array().empty() &&
      list->get_array()[0].is_string())
    return std::string(list->get_array()[0].get_string());
  return "";
}

// Why a line is left out although it is no duplicate; "" when it is not.
std::string_view note_for(bool joint, bool money_out, bool on_card) {
  // Money out never gets a note.
  if (money_out) return "";
  if (joint) return "money into the joint account is not a joint transaction";
  if (on_card) return "money into a card is a payment or refund, not an income";
  return "";
}

// Only one of csv and accounts is filled, according to format; the preview answer carries that
// one.
struct ReadFile {
  std::string format;
  json::object csv;         // the csv part of the answer
  json::array accounts;     // the ofx part
  std::vector<StatementLine> lines;
};

ReadFile read_file(const std::string& bytes, const json::object& doc, const Body& body) {
  // Throws ImportError before any parsing for a file that is too large or too long; the caller
  // turns it into the refusal.
  check_file_bounds(bytes);
  ReadFile out;
  if (looks_like_ofx(bytes)) {
    out.format = "ofx";
    OfxStatement statement = read_ofx(bytes);
    for (const OfxAccount& a : statement.accounts)
      out.accounts.push_back(json::object{{"id", a.id}, {"type", a.type}});
    out.lines = std::move(statement.lines);
    return out;
  }
  out.format = "csv";
  CsvTable table = read_csv_table(bytes);
  std::string signature = header_signature(table.header);
  // A mapping remembered for this header is preferred to a guessed one, and a mapping sent in the
  // request overrides both.
  const json::object* remembered = remembered_mapping(doc, signature);
  ColumnMapping mapping = remembered ? mapping_from(*remembered) : guess_mapping(table.header);
  json::value asked = body.get("mapping", nullptr);
  if (asked.is_object()) mapping = mapping_from(asked.get_object());
  // Without a usable mapping no lines are read; the answer still carries the header so the page
  // can ask the user for the columns.
  bool needs_mapping = !is_usable(mapping);
  json::array header;
  for (const std::string& h : table.header) header.push_back(json::string(h));
  // These stay as reported defaults when no statement was read.
  std::string decimal = ".", order = "";
  if (!needs_mapping) {
    CsvStatement statement = csv_statement(table, mapping);
    out.lines = std::move(statement.lines);
    decimal = std::string(1, statement.decimal);
    order = statement.date_order;
  }
  out.csv = {{"header", std::move(header)},
             {"separator", std::string(1, table.separator)},
             {"decimal", decimal},
             {"date_order", order},
             {"encoding", table.encoding},
             {"mapping", mapping_json(mapping)},
             {"remembered", remembered != nullptr},
             {"needs_mapping", needs_mapping}};
  return out;
}

}  // namespace

Answer api_import_preview(Operation& op) {
  const Body& body = op.body();
  // A missing target means personal.
  auto target = text_field(body, "target", "personal");
  if (!target || (*target != "personal" && *target != "joint"))
    return refuse("target must be \"personal\" or \"joint\"", 400);
  auto card = text_field(body, "card", "");
  if (!card) return refuse("card must be a card's name or \"\"", 400);
  auto content = text_field(body, "content", "");
  // A missing, non-string or undecodable content all end in the same refusal.
  std::optional<std::string> bytes = content ? from_base64(*content) : std::nullopt;
  if (!bytes) return refuse("content must be the file's bytes in base64", 400);
  if (bytes->empty()) return refuse("The file is empty", 400);

  json::object& doc = op.doc();
  ReadFile file;
  // Only ImportError becomes a refusal here; other exceptions pass on to the caller.
  try {
    file = read_file(*bytes, doc, body);
  } catch (const ImportError& e) {
    return refuse(e.what(), e.status);
  }

  bool joint = *target == "joint";
  HouseholdIndex index(doc);
  std::set<std::string> seen;
  json::array lines;
  lines.reserve(file.lines.size());
  for (const StatementLine& s : file.lines) {
    // A zero amount counts as money in.
    bool out = s.amount < 0;
    std::string kind = kind_of(joint, out, *card);
    Family family = family_of(kind);
    double amount = round2(std::fabs(s.amount));
    // The id is built from the signed amount; apply rebuilds it the same way from direction and
    // amount, so both agree on the same line.
    std::string id = import_id(s.account, s.fitid, s.date, s.amount, s.name);
    // A line held by the household is never added to seen, so a later copy in the file is flagged
    // TWICE and the first one is not.
    std::string_view duplicate = index.holds(family, id, s.date, amount, s.name) ? ALREADY_HELD
                                 : !seen.insert(id).second                       ? TWICE
                                                                                 : "";
    // A date outside every period gives no period, and such a line is not included.
    std::optional<std::string> period = index.period_for(s.date);
    // The category the index remembers for this payee comes first, then the file's own category,
    // then the family's default.
    std::string category = index.category_for(family, s.name)
                                .value_or(s.category.empty() ? default_category(family, doc)
                                                             : s.category);
    // The note depends on whether a card was named, not on the kind.
    std::string_view note = note_for(joint, out, !card->empty());
    lines.push_back(json::object{
        {"line", s.line},
        {"date", s.date},
        {"text", s.name},
        {"amount", amount},
        {"direction", out ? "out" : "in"},
        {"kind", kind},
        {"category", category},
        {"account", s.account},
        {"fitid", s.fitid},
        {"duplicate", !duplicate.empty()},
        {"duplicate_reason", duplicate},
        {"period", period ? json::value(*period) : json::value(nullptr)},
        {"in_current_period", period && *period == index.current()},
        {"include", duplicate.empty() && period && note.empty()},
        {"note", note},
    });
  }
  json::object answer_value{{"format", file.format},
                            {"lines", std::move(lines)},
                            {"current_period", index.current()}};
  // The CSV details go back only for a CSV file, the OFX accounts only for an OFX one.
  if (file.format == "csv") answer_value["csv"] = std::move(file.csv);
  else answer_value["accounts"] = std::move(file.accounts);
  return answer(std::move(answer_value));
}

namespace {

// One line of an apply request, checked.
struct Planned {
  // The number used in messages and in the skipped list.
  int line = 0;
  std::string kind, date, text, category, period, id;
  double amount = 0.0;
  bool money_out = true;
};

// A line's number for the answer: as the preview gave it, else its place.
int line_number(const json::object& l, std::size_t place) {
  // Uses "line", then "csv_line", else the 1-based place; the third entry without either gets 3,
  // and a fractional number is truncated.
  const json::value* v = l.if_contains("line");
  if (!v || !v->is_number()) v = l.if_contains("csv_line");
  if (v && v->is_number()) return static_cast<int>(v->to_number<double>());
  return static_cast<int>(place) + 1;
}

}  // namespace

Answer api_import_apply(Operation& op) {
  const Body& body = op.body();
  auto target = text_field(body, "target", "personal");
  if (!target || (*target != "personal" && *target != "joint"))
    return refuse("target must be \"personal\" or \"joint\"", 400);
  auto card = text_field(body, "card", "");
  if (!card) return refuse("card must be a card's name or \"\"", 400);
  // A missing list is empty, which ends in an answer of zero added without a save.
  json::value lines_value = body.get("lines", json::array());
  if (!lines_value.is_array()) return refuse("lines must be a list", 400);

  json::object& doc = op.doc();
  // Without a periods object every line is refused with 404 below.
  json::value* periods_value = doc.if_contains("periods");
  json::object* periods = periods_value ? periods_value->if_object() : nullptr;
  // The active profile's position picks its personal part inside each period.
  std::int64_t position = active_position(doc);
  HouseholdIndex index(doc);
  std::vector<Planned> plan;
  json::array skipped;
  std::set<std::string> seen;
  const json::array& lines = lines_value.get_array();
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const json::object* l = lines[k].if_object();
    // Every refusal in this loop comes before any write, so one bad line leaves the document as it
    // was.
    if (!l) return refuse("Each line must be an object", 400);
    Planned p;
    p.line = line_number(*l, k);
    auto text = [&](std::string_view key) { return mapping_text(*l, key); };
    std::string where = "Line " + std::to_string(p.line) + ": ";
    p.kind = text("kind");
    bool joint = *target == "joint";
    if (p.kind != "expense" && p.kind != "income" && p.kind != "card_purchase" &&
        p.kind != "joint")
      return refuse(where + "kind must be expense, income, card_purchase or joint", 400);
    // Joint lines go only to the joint target and other kinds only to the personal one.
    if ((p.kind == "joint") != joint)
      return refuse(where + "the kind " + p.kind + " does not go to the " + *target + " target",
                    400);
    p.date = text("date");
    // Besides parsing, the date must be exactly ten characters in the YYYY-MM-DD form.
    if (!parse_day_form(p.date) || p.date.size() != 10)
      return refuse(where + "date must be YYYY-MM-DD", 400);
    // The amount is rounded to cents; the negated test also refuses NaN, since NaN > 0 is false.
    p.amount = round2(fval(field(*l, "amount", 0)));
    if (!(p.amount > 0)) return refuse(where + "amount must be a positive number", 400);
    // Any direction other than "in", a missing one included, counts as money out.
    p.money_out = text("direction") != "in";
    p.text = text("text");
    p.category = text("category");
    if (p.category.empty()) p.category = default_category(family_of(p.kind), doc);
    // A card purchase needs a card of that name in the active profile.
    if (p.kind == "card_purchase" &&
        (card->empty() || !first_card_named(*get_active_profile(doc), json::string(*card))))
      return refuse(where + "no card named \"" + *card + "\"", 400);
    p.period = text("period");
    json::value* period_value = periods ? periods->if_contains(p.period) : nullptr;
    json::object* period = period_value ? period_value->if_object() : nullptr;
    if (!period)
      return refuse("No period named \"" + p.period + "\"", 404);
    // Income may still go into a locked period; the other kinds may not.
    if (p.kind != "income" && is_locked(*period))
      return refuse("The period \"" + p.period + "\" is locked", 400);
    // A personal line needs the active profile's part in that period.
    if (!joint && get_slot(*period, position).is_detached())
      return refuse("The period \"" + p.period + "\" has no part for the active profile", 400);
    // Restoring the sign rebuilds the id the preview gave this line.
    double signed_amount = p.money_out ? -p.amount : p.amount;
    p.id = import_id(text("account"), text("fitid"), p.date, signed_amount, p.text);
    // A line held already is skipped rather than refused, so a repeated apply adds nothing twice.
    if (index.holds(family_of(p.kind), p.id, p.date, p.amount, p.text)) {
      skipped.push_back(json::object{{"line", p.line}, {"reason", ALREADY_HELD}});
      continue;
    }
    // The same bank id twice is one transaction; two equal lines of a CSV may
    // be two purchases, which the page let through on purpose.
    if (!text("fitid").empty() && !seen.insert(p.id).second) {
      skipped.push_back(json::object{{"line", p.line}, {"reason", TWICE}});
      continue;
    }
    plan.push_back(std::move(p));
  }
  // When nothing is planned the answer has no write flag, so nothing is saved.
  if (plan.empty())
    return answer(json::object{{"ok", true}, {"added", 0}, {"skipped", std::move(skipped)}});

  for (const Planned& p : plan) {
    // periods is not null here, because each planned line found its period at the check above.
    json::object& period = periods->at(p.period).as_object();
    Family family = family_of(p.kind);
    json::object entry;
    if (family == Family::Joint) {
      // Money in to the joint account, when the page includes it, is a refund:
      // it takes its amount off the joint spending.
      int y = 0, m = 0, d = 0;
      // Joint records take the day, month and year in slash form, zero-padded, so the parts of the
      // YYYY-MM-DD date are written in reverse order.
      std::sscanf(p.date.c_str(), "%d-%d-%d", &y, &m, &d);
      char slash[48];
      std::snprintf(slash, sizeof slash, "%02d/%02d/%04d", d, m, y);
      // A positive amount is spending; money in is stored negative so that it reduces the joint
      // total.
      entry = joint_transaction_record(json::string(slash), json::string(p.category),
                                       json::string(p.text), p.money_out ? p.amount : -p.amount,
                                       json::string(""));
      entry["import_id"] = p.id;
      required_list(period, "joint_transactions").push_back(std::move(entry));
    } else if (family == Family::Income) {
      entry = income_record(json::string(p.text), p.amount, json::string(p.category));
      entry["import_id"] = p.id;
      // Income goes to the active profile's part of the period.
      list_created(*get_slot(period, position), "additional_incomes").push_back(std::move(entry));
    } else {
      json::value paid_with = json::string(p.kind == "card_purchase" ? *card : "");
      entry = expense_record({.category = json::string(p.category),
                              .reason = json::string(p.text),
                              .amount = p.amount,
                              .date = json::string(p.date),
                              .paid_with_card = paid_with});
      entry["import_id"] = p.id;
      list_created(*get_slot(period, position), "additional_expenses").push_back(std::move(entry));
      // A card purchase also raises that card's balance by the amount.
      if (p.kind == "card_purchase") raise_card_balance(*get_active_profile(doc), paid_with, p.amount);
    }
    // Remembering the payee's category lets the next preview suggest it.
    remember_category(doc, family, p.text, p.category);
  }
  json::value header = body.get("csv_header", nullptr);
  json::value mapping = body.get("mapping", nullptr);
  // The mapping is remembered only for a CSV whose header list and mapping object were both sent;
  // non-string header entries are dropped before the signature is built.
  if (text_field(body, "format", "") == "csv" && header.is_array() && mapping.is_object()) {
    std::vector<std::string> names;
    for (const json::value& h : header.get_array())
      if (h.is_string()) names.emplace_back(h.get_string());
    remember_mapping(doc, header_signature(names), mapping_json(mapping_from(mapping.get_object())));
  }
  Answer done = answer(json::object{
      {"ok", true}, {"added", plan.size()}, {"skipped", std::move(skipped)}});
  // Only an apply that adds lines asks for a save.
  done.write = true;
  return done;
}
