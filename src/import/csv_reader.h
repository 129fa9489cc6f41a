// Bank statements exported as CSV: the table (separator, quoting, encoding),
// which columns hold what, and the transactions they give.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/statement.h"

struct CsvRow {
  int line = 0;  // the file's line where the record starts
  std::vector<std::string> cells;
};

struct CsvTable {
  std::vector<std::string> header;
  std::vector<CsvRow> rows;  // the records after the header, blank ones left out
  char separator = ',';
  std::string encoding;  // "utf-8" or "windows-1252"
};

// The table of a CSV file's bytes: UTF-8 or Windows-1252 (a BOM dropped), CRLF
// or LF, quoted fields with doubled quotes and line breaks, the separator ;
// , or tab found from the file. The header is the first record that names a
// date and an amount column, else the first record. Throws ImportError naming
// the line of an unclosed quote.
CsvTable read_csv_table(std::string_view bytes);

// Which header column holds what; "" for none.
struct ColumnMapping {
  std::string date, amount, debit, credit, text, category;
};

// The mapping that common header names suggest (English and German names).
ColumnMapping guess_mapping(const std::vector<std::string>& header);
// Whether mapping names a date and an amount (or a debit or credit) column.
bool is_usable(const ColumnMapping& mapping);
// The key under which a mapping is remembered for files with this header.
std::string header_signature(const std::vector<std::string>& header);

struct CsvStatement {
  std::vector<StatementLine> lines;
  char decimal = '.';      // the amounts' decimal mark
  std::string date_order;  // "YMD", "DMY" or "MDY"
};

// The transactions of table under mapping (which must be usable). Throws
// ImportError naming the line of a date or amount that does not read, or a
// mapping that names a column the header lacks.
CsvStatement csv_statement(const CsvTable& table, const ColumnMapping& mapping);
