/*
 * Turns the bytes of a bank's CSV export into dated, signed transactions in two stages.
 * read_csv_table decodes the bytes with text_as_utf8, which also records the encoding. It then
 * picks the separator from the first 30 records, splits every record and chooses the header row.
 * guess_mapping and is_usable match header cells against lists of common column names.
 * csv_statement first scans the whole table to settle one date order and one decimal mark, then
 * reads each row with them, throwing ImportError with the record's starting line where a row
 * fails.
 */
#include "import/csv_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// Splits text into records; stops after limit records (0: no limit).
std::vector<CsvRow> split_records(std::string_view text, char sep, std::size_t limit) {
  // The cursor i carries over between records, and line counts physical lines, including breaks
  // inside quoted fields, so each row.line is where its record begins; blank records advance line
  // but do not count against limit.
  std::vector<CsvRow> rows;
  std::size_t i = 0;
  int line = 1;
  while (i < text.size() && (limit == 0 || rows.size() < limit)) {
    CsvRow row;
    row.line = line;
    std::string cell;
    // A quote opens a field only while the cell holds nothing but whitespace and the field was not
    // quoted yet; was_quoted keeps the field untrimmed and makes any later quote in it a literal
    // character.
    bool quoted = false, was_quoted = false;
    int quote_line = line;
    for (; i < text.size(); ++i) {
      char c = text[i];
      if (quoted) {
        if (c == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            cell += '"';
            ++i;
          } else {
            quoted = false;
          }
        } else {
          if (c == '\n') ++line;
          // A CR directly before an LF is dropped, so a CRLF break inside a field comes out as a
          // lone LF; separators inside quotes are kept as text.
          if (c != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') cell += c;
        }
      } else if (c == '"' && trimmed(cell).empty() && !was_quoted) {
        // Whitespace before the opening quote is discarded, while text after the closing quote is
        // appended as it stands, so "ab"cd reads as abcd.
        quoted = was_quoted = true;
        quote_line = line;
        cell.clear();
      } else if (c == sep) {
        row.cells.push_back(was_quoted ? cell : trimmed(cell));
        cell.clear();
        was_quoted = false;
      } else if (c == '\n' || c == '\r') {
        break;
      } else {
        cell += c;
      }
    }
    if (quoted)
      throw ImportError("Line " + std::to_string(quote_line) + ": a quoted field is not closed");
    row.cells.push_back(was_quoted ? cell : trimmed(cell));
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
    ++line;
    // A record whose cells are all empty, such as an empty line or bare separators, is dropped,
    // but its line still counts.
    bool blank = std::all_of(row.cells.begin(), row.cells.end(),
                             [](const std::string& c) { return c.empty(); });
    if (!blank) rows.push_back(std::move(row));
  }
  return rows;
}

// The field count most records share, and how many share it.
std::pair<std::size_t, std::size_t> common_width(const std::vector<CsvRow>& rows) {
  // Keeps the width shared by the most records, the wider one on a tie; single-field records never
  // win, so a second value of 0 means no record split at all.
  std::map<std::size_t, std::size_t> counts;
  for (const CsvRow& r : rows) ++counts[r.cells.size()];
  std::pair<std::size_t, std::size_t> best{1, 0};
  for (auto [width, n] : counts)
    if (width > 1 && (n > best.second || (n == best.second && width > best.first)))
      best = {width, n};
  return best;
}

// The separator that gives the most records of one width (more than one field).
char detect_separator(std::string_view text) {
  // A candidate whose 30-record sample holds an unclosed quote is skipped. Ties go to the wider
  // width, then to the earlier candidate. Example: a header Date;Amount and a row d;-12,50 give
  // ';' two records of width 2 but ',' only one, so ';' wins. When no candidate splits anything,
  // ',' is returned.
  char best = ',';
  std::pair<std::size_t, std::size_t> best_width{0, 0};
  for (char sep : {';', '\t', ','}) {
    std::vector<CsvRow> sample;
    try {
      sample = split_records(text, sep, 30);
    } catch (const ImportError&) {
      continue;
    }
    auto width = common_width(sample);
    if (width.second == 0) continue;
    if (width.second > best_width.second ||
        (width.second == best_width.second && width.first > best_width.first)) {
      best = sep;
      best_width = width;
    }
  }
  return best;
}

const std::vector<std::string>* names_for(std::string_view role) {
  static const std::map<std::string_view, std::vector<std::string>> names = {
      {"date",
       {"date", "transaction date", "posting date", "booking date", "posted date", "value date",
        "buchungstag", "buchungsdatum", "datum", "valuta", "wertstellung", "date opération",
        "fecha"}},
      {"amount", {"amount", "value", "transaction amount", "betrag", "umsatz", "montant",
                  "importe", "amount (gbp)", "amount (eur)", "amount (usd)", "betrag (eur)"}},
      {"debit", {"debit", "debit amount", "paid out", "money out", "withdrawals", "withdrawal",
                 "out", "soll", "ausgang"}},
      {"credit", {"credit", "credit amount", "paid in", "money in", "deposits", "deposit", "in",
                  "haben", "eingang"}},
      {"text", {"description", "payee", "name", "merchant", "details", "transaction description",
                "narrative", "memo", "reference", "verwendungszweck", "buchungstext",
                "beguenstigter/zahlungspflichtiger", "empfänger", "auftraggeber/empfänger",
                "libellé", "concepto"}},
      {"category", {"category", "kategorie", "catégorie", "categoría"}},
  };
  auto it = names.find(role);
  return it == names.end() ? nullptr : &it->second;
}

// The first column whose name is earliest in role's list of names.
std::string column_for(std::string_view role, const std::vector<std::string>& header) {
  // The list's order decides, not the header's: with columns Value Date and Date, Date is chosen
  // wherever it stands, because "date" comes first in the list. The cell is returned as written so
  // column_index finds it by exact match.
  for (const std::string& name : *names_for(role))
    for (const std::string& h : header)
      if (lower(trimmed(h)) == name) return h;
  return "";
}

std::optional<std::size_t> column_index(const std::vector<std::string>& header,
                                        const std::string& name) {
  if (name.empty()) return std::nullopt;
  auto it = std::find(header.begin(), header.end(), name);
  if (it == header.end()) throw ImportError("The file has no column named \"" + name + "\"");
  return static_cast<std::size_t>(it - header.begin());
}

// --- dates ---

struct DayParts {
  int a = 0, b = 0, c = 0;  // the numbers in their written order
  char sep = 0;
  int month_name = 0;  // 1-12 when the month is written as a name
  bool year_first = false;
};

int month_from_name(std::string_view word) {
  static constexpr std::array<std::string_view, 12> MONTHS = {
      "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  // Only the first three letters count, so Sept and SEP both give 9; the byte-wise lower still
  // lowers the M of Mär before the German checks.
  if (word.size() < 3) return 0;
  std::string w = lower(word);
  for (std::size_t m = 0; m < MONTHS.size(); ++m)
    if (w.compare(0, 3, MONTHS[m]) == 0) return static_cast<int>(m) + 1;
  // German names that differ in their first three letters.
  if (w.starts_with("mär") || w.starts_with("mrz")) return 3;
  if (w.starts_with("mai")) return 5;
  if (w.starts_with("okt")) return 10;
  if (w.starts_with("dez")) return 12;
  return 0;
}

std::optional<DayParts> split_date(std::string_view s) {
  std::vector<std::string> parts;
  std::string cur;
  char sep = 0;
  // Runs of separators collapse, so a day, a dot, a space and a month name still give three parts;
  // sep keeps only the first separator met, which date_order uses to spot dotted dates.
  for (char c : s) {
    if (c == '-' || c == '/' || c == '.' || c == ' ') {
      if (cur.empty()) continue;
      if (!sep) sep = c;
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  if (parts.size() != 3) return std::nullopt;
  DayParts d;
  d.sep = sep;
  int* slots[3] = {&d.a, &d.b, &d.c};
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string& p = parts[k];
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), *slots[k]);
    if (ec == std::errc() && end == p.data() + p.size()) continue;
    // A part that is not all digits passes only as a month name in the middle position; anything
    // else rejects the date.
    if (k == 1 && (d.month_name = month_from_name(p)) != 0) continue;
    return std::nullopt;
  }
  // A four-character first part marks a leading year; otherwise a two-character last part is a
  // year after 2000, so 24 becomes 2024.
  d.year_first = parts[0].size() == 4;
  if (!d.year_first && parts[2].size() == 2) d.c += 2000;
  return d;
}

bool exists(int y, int m, int d) {
  // The table allows 29 days in February, and the leap rule below trims it: a 29th of February
  // exists in 2000 and 2024, not in 1900 or 2023.
  static constexpr int DAYS[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1900 || y > 2999 || m < 1 || m > 12 || d < 1 || d > DAYS[m - 1]) return false;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m != 2 || d <= 28 || leap;
}

std::optional<std::string> day_form(const DayParts& p, const std::string& order) {
  int y, m, d;
  // A month name or a four-digit first part fixes the layout whatever order says; any order but
  // MDY, YMD included, reads the remaining numeric dates day first.
  if (p.month_name) {
    y = p.c, m = p.month_name, d = p.a;
  } else if (p.year_first) {
    y = p.a, m = p.b, d = p.c;
  } else if (order == "MDY") {
    y = p.c, m = p.a, d = p.b;
  } else {
    y = p.c, m = p.b, d = p.a;
  }
  if (!exists(y, m, d)) return std::nullopt;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return std::string(buf);
}

// Day-first unless some date of the column can only be month-first; dotted
// dates are always day-first.
std::string date_order(const std::vector<std::optional<DayParts>>& dates) {
  // Example: a middle number of 15 makes the column MDY, but if another date has dots or a first
  // number above 12, DMY is kept and the MDY-looking date then fails in day_form as month 15.
  bool day_first = false, month_first = false, any_year_first = false;
  for (const auto& p : dates) {
    if (!p || p->month_name) continue;
    if (p->year_first) {
      any_year_first = true;
      continue;
    }
    if (p->sep == '.' || p->a > 12) day_first = true;
    if (p->b > 12) month_first = true;
  }
  if (month_first && !day_first) return "MDY";
  if (any_year_first && !day_first && !month_first) return "YMD";
  return "DMY";
}

// --- amounts ---

// The decimal mark the column's cells show: a comma followed by one or two
// final digits ("-12,50", "1.234,56") against a point in that place.
char decimal_mark(const std::vector<const std::string*>& cells) {
  // Three digits after the last mark, as in 1.234, may be a thousands group and count for neither.
  // Example: -12,50 and 1.234,56 count for the comma, 1,234.56 for the point; a tie gives the
  // point.
  std::size_t comma = 0, point = 0;
  for (const std::string* cell : cells) {
    std::size_t last = cell->find_last_of(".,");
    if (last == std::string::npos) continue;
    std::size_t digits = 0;
    for (std::size_t k = last + 1; k < cell->size() &&
                                   std::isdigit(static_cast<unsigned char>((*cell)[k]));
         ++k)
      ++digits;
    if (digits == 0 || digits > 2) continue;
    ((*cell)[last] == ',' ? comma : point)++;
  }
  return comma > point ? ',' : '.';
}

std::optional<double> read_amount(std::string_view cell, char decimal) {
  std::string s;
  bool negative = false;
  std::string t = trimmed(cell);
  // Parentheses, a leading or trailing hyphen and the Unicode minus each flip the sign, so (12.50)
  // and 12.50- are negative but (-12.50) is positive.
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
    negative = true;
    t = t.substr(1, t.size() - 2);
  }
  std::string_view v = t;
  if (v.starts_with("\xE2\x88\x92")) {  // the minus sign U+2212
    negative = !negative;
    v.remove_prefix(3);
  }
  // The decimal mark is tested first, so with ',' as decimal 1.234,56 becomes 1234.56; the other
  // mark, apostrophes and spaces are skipped as grouping, and letters, bytes above 0x7F and $ as
  // currency. Any other character, such as a hyphen in the middle, refuses the cell.
  for (std::size_t k = 0; k < v.size(); ++k) {
    unsigned char c = static_cast<unsigned char>(v[k]);
    if (std::isdigit(c)) {
      s += static_cast<char>(c);
    } else if (c == static_cast<unsigned char>(decimal)) {
      s += '.';
    } else if (c == '-' && s.empty()) {
      negative = !negative;
    } else if (c == '-' && k + 1 == v.size()) {
      negative = !negative;  // "12.50-"
    } else if (c == '+' && s.empty()) {
    } else if (c == '.' || c == ',' || c == '\'' || c == ' ') {
      // a thousands separator
    } else if (c >= 0x80 || std::isalpha(c) || c == '$') {
      // a currency's sign or code: "£", "€", "EUR"
    } else {
      return std::nullopt;
    }
  }
  // Also refuses a decimal mark seen twice, such as 1,2,3 read with ',' as decimal.
  if (s.empty() || s == "." || std::count(s.begin(), s.end(), '.') > 1) return std::nullopt;
  double value = 0.0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return negative ? -value : value;
}

const std::string& cell_at(const CsvRow& row, std::optional<std::size_t> column,
                           const std::string& name) {
  // An unmapped column reads as a shared empty string; a mapped one the row is too short for
  // throws with the row's line.
  static const std::string empty;
  if (!column) return empty;
  if (*column >= row.cells.size())
    throw ImportError("Line " + std::to_string(row.line) + ": no value in the column \"" + name +
                      "\"");
  return row.cells[*column];
}

}  // namespace

CsvTable read_csv_table(std::string_view bytes) {
  CsvTable table;
  std::string text = text_as_utf8(bytes, &table.encoding);
  table.separator = detect_separator(text);
  std::vector<CsvRow> rows = split_records(text, table.separator, 0);
  if (rows.empty()) throw ImportError("The file holds no lines");
  // Records before the header are dropped; when none of the first 30 maps a date and an amount,
  // debit or credit column, record 0 is the header.
  std::size_t header = 0;
  for (std::size_t k = 0; k < rows.size() && k < 30; ++k)
    if (is_usable(guess_mapping(rows[k].cells))) {
      header = k;
      break;
    }
  table.header = std::move(rows[header].cells);
  table.rows.assign(std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(header) + 1),
                    std::make_move_iterator(rows.end()));
  return table;
}

ColumnMapping guess_mapping(const std::vector<std::string>& header) {
  return {column_for("date", header),  column_for("amount", header),
          column_for("debit", header), column_for("credit", header),
          column_for("text", header),  column_for("category", header)};
}

bool is_usable(const ColumnMapping& m) {
  return !m.date.empty() && (!m.amount.empty() || !m.debit.empty() || !m.credit.empty());
}

std::string header_signature(const std::vector<std::string>& header) {
  // Order matters. Example: cells " Date " and "Amount" give date|amount.
  std::string out;
  for (const std::string& h : header) {
    if (!out.empty()) out += '|';
    out += lower(trimmed(h));
  }
  return out;
}

CsvStatement csv_statement(const CsvTable& table, const ColumnMapping& m) {
  // All six columns resolve before any row is read, so a mapping naming a missing column throws at
  // once.
  auto date_col = column_index(table.header, m.date);
  auto amount_col = column_index(table.header, m.amount);
  auto debit_col = column_index(table.header, m.debit);
  auto credit_col = column_index(table.header, m.credit);
  auto text_col = column_index(table.header, m.text);
  auto category_col = column_index(table.header, m.category);

  CsvStatement out;
  std::vector<std::optional<DayParts>> dates;
  std::vector<const std::string*> amounts;
  dates.reserve(table.rows.size());
  // The pointers gathered in amounts point into table's cells, which stay unchanged during this
  // call.
  for (const CsvRow& row : table.rows) {
    dates.push_back(split_date(cell_at(row, date_col, m.date)));
    for (auto [col, name] : {std::pair{amount_col, &m.amount}, std::pair{debit_col, &m.debit},
                             std::pair{credit_col, &m.credit}})
      if (col) amounts.push_back(&cell_at(row, col, *name));
  }
  out.date_order = date_order(dates);
  out.decimal = decimal_mark(amounts);

  out.lines.reserve(table.rows.size());
  for (std::size_t k = 0; k < table.rows.size(); ++k) {
    const CsvRow& row = table.rows[k];
    auto fail = [&](const std::string& what) {
      throw ImportError("Line " + std::to_string(row.line) + ": " + what);
    };
    StatementLine line;
    line.line = row.line;
    const std::string& date_cell = cell_at(row, date_col, m.date);
    std::optional<std::string> day = dates[k] ? day_form(*dates[k], out.date_order) : std::nullopt;
    if (!day) fail("the date \"" + date_cell + "\" is not a date");
    line.date = *day;
    auto amount_of = [&](std::optional<std::size_t> col, const std::string& name)
        -> std::optional<double> {
      const std::string& cell = cell_at(row, col, name);
      // A blank cell means no amount; a non-blank one that does not read stops the import.
      if (!col || trimmed(cell).empty()) return std::nullopt;
      auto v = read_amount(cell, out.decimal);
      if (!v) fail("the amount \"" + cell + "\" is not a number");
      return v;
    };
    if (amount_col) {
      auto v = amount_of(amount_col, m.amount);
      if (!v) fail("no amount");
      line.amount = *v;
    } else {
      // Example: a debit of 30 or -30 beside a blank credit gives -30; a credit of 100 and a debit
      // of 30 give 70.
      auto debit = amount_of(debit_col, m.debit);
      auto credit = amount_of(credit_col, m.credit);
      if (!debit && !credit) fail("no amount in the debit or credit column");
      // Debit columns hold money out, whether the bank writes it with a sign or not.
      line.amount = (credit ? std::abs(*credit) : 0.0) - (debit ? std::abs(*debit) : 0.0);
    }
    line.name = cell_at(row, text_col, m.text);
    line.category = cell_at(row, category_col, m.category);
    out.lines.push_back(std::move(line));
  }
  return out;
}
