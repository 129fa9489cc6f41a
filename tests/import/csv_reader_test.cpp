#include <gtest/gtest.h>

#include "import/csv_reader.h"

namespace {

// Chains the three steps with the guessed mapping, so each case using it needs a header
// guess_mapping recognises, such as Date and Amount.
CsvStatement read(const std::string& text) {
  CsvTable table = read_csv_table(text);
  return csv_statement(table, guess_mapping(table.header));
}

TEST(CsvTable, SplitsRecordsWhateverTheSeparatorAndQuoting) {
  struct Case {
    const char* what;
    std::string text;
    char separator;
    std::vector<std::string> last_row;
  };
  // Only each case's last row is compared, which is enough to show quoting, kept line breaks and
  // trailing separators were handled.
  const Case cases[] = {
      {"tab", "Date\tPayee\tAmount\n2025-03-01\tA, B; C\t-1\n", '\t', {"2025-03-01", "A, B; C", "-1"}},
      {"semicolon beside decimal commas", "Datum;Text;Betrag\n01.03.2025;X;-1,50\n01.03.2025;Y;2,00\n",
       ';', {"01.03.2025", "Y", "2,00"}},
      {"comma with quoted commas", "Date,Description,Amount\n01/03/2025,\"a,b\",\"1,000.00\"\n", ',',
       {"01/03/2025", "a,b", "1,000.00"}},
      {"doubled quotes and a line break kept", "Date,Description,Amount\r\n01/03/2025,\"say \"\"hi\"\"\r\nthere\",1\r\n",
       ',', {"01/03/2025", "say \"hi\"\nthere", "1"}},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF" "Date,Description,Amount\n01/03/2025,x,1\n", ',',
       {"01/03/2025", "x", "1"}},
      {"blank lines and a trailing separator", "Date,Description,Amount,\n\n01/03/2025,x,1,\n\n", ',',
       {"01/03/2025", "x", "1", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CsvTable t = read_csv_table(c.text);
    EXPECT_EQ(t.separator, c.separator);
    // Only the semicolon case has the header Datum. In the byte-order-mark case the first cell
    // must equal Date exactly, so the mark must be dropped.
    EXPECT_EQ(t.header[0], t.separator == ';' ? "Datum" : "Date");
    // Guards rows.back(); on failure the assertion also ends the remaining cases.
    ASSERT_FALSE(t.rows.empty());
    // Blank lines are skipped and a trailing separator adds one empty cell. A doubled quote reads
    // as one quote, and the CRLF kept inside quotes comes back as a single newline.
    EXPECT_EQ(t.rows.back().cells, c.last_row);
  }
}

TEST(CsvTable, LatinOneAndWindowsBytesBecomeUtf8) {
  // The cell's bytes are not valid UTF-8, so the table reports windows-1252 and holds the text as
  // UTF-8.
  CsvTable t = read_csv_table("Date;Text;Amount\n01.03.2025;Caf\xE9 \x80 \x96;1\n");
  EXPECT_EQ(t.encoding, "windows-1252");
  EXPECT_EQ(t.rows[0].cells[1], "Café € –");
}

TEST(CsvStatement, ReadsDatesByTheWholeColumn) {
  struct Case {
    const char* what;
    std::string dates;  // one per line
    std::string order;
    std::vector<std::string> days;
  };
  const Case cases[] = {
      {"ISO", "2025-03-01\n2025-12-31", "YMD", {"2025-03-01", "2025-12-31"}},
      {"day first, shown by a day past 12", "01/03/2025\n13/03/2025", "DMY",
       {"2025-03-01", "2025-03-13"}},
      {"month first, shown by a day past 12", "03/01/2025\n03/13/2025", "MDY",
       {"2025-03-01", "2025-03-13"}},
      {"ambiguous throughout: day first", "01/03/2025\n02/03/2025", "DMY",
       {"2025-03-01", "2025-03-02"}},
      {"dotted, two-digit year", "1.3.25\n31.12.2024", "DMY", {"2025-03-01", "2024-12-31"}},
      {"month names", "5 Mar 2025\n05-Dec-2024\n1 Oktober 2024", "DMY",
       {"2025-03-05", "2024-12-05", "2024-10-01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The replace below swaps the bar at index 4 for a comma, giving the header Date,Amount.
    std::string text = "Date|Amount\n";
    // For "2025-03-01\n2025-12-31", q is 10 and then npos, which becomes 21. The pieces are 0..10
    // and 11..21, and p = 22 ends the loop.
    for (std::size_t p = 0, q; p < c.dates.size(); p = q + 1) {
      q = c.dates.find('\n', p);
      if (q == std::string::npos) q = c.dates.size();
      text += "\"" + c.dates.substr(p, q - p) + "\",1\n";
    }
    text.replace(4, 1, ",");
    CsvStatement s = read(text);
    // One day past 12 anywhere in the column fixes the order for all rows: 13/03/2025 makes
    // 01/03/2025 read as 1 March. When no cell settles it, day first is expected.
    EXPECT_EQ(s.date_order, c.order);
    ASSERT_EQ(s.lines.size(), c.days.size());
    for (std::size_t i = 0; i < c.days.size(); ++i) EXPECT_EQ(s.lines[i].date, c.days[i]);
  }
}

TEST(CsvStatement, ReadsAmountsWithTheColumnsDecimalMark) {
  struct Case {
    const char* what;
    std::vector<std::string> cells;
    char decimal;
    std::vector<double> amounts;
  };
  const Case cases[] = {
      {"decimal comma with thousands points", {"-12,50", "1.234,56", "7"}, ',', {-12.5, 1234.56, 7}},
      {"decimal point with thousands commas", {"-1,234.50", "3.1", "1,000"}, '.', {-1234.5, 3.1, 1000}},
      {"currency signs, codes and spaces", {"£ 1,200.00", "-€5.00", "12.00 EUR"}, '.', {1200, -5, 12}},
      {"signs written after or around", {"12.50-", "(3.00)", "+4.00", "\xE2\x88\x92" "2.00"}, '.',
       {-12.5, -3, 4, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = "Date;Amount\n";
    for (const std::string& a : c.cells) text += "2025-03-01;\"" + a + "\"\n";
    CsvStatement s = read(text);
    // The mark is chosen for the whole column. Beside "-12,50", "1.234,56" reads as 1234.56, and
    // in a point column "1,000" reads as 1000.
    EXPECT_EQ(s.decimal, c.decimal);
    ASSERT_EQ(s.lines.size(), c.amounts.size());
    for (std::size_t i = 0; i < c.amounts.size(); ++i)
      EXPECT_DOUBLE_EQ(s.lines[i].amount, c.amounts[i]) << c.cells[i];
  }
}

TEST(CsvStatement, DebitAndCreditColumnsGiveTheSign) {
  // Some banks write debits with a minus, others without: both are money out.
  CsvStatement s = read("Date,Paid out,Paid in\n01/03/2025,5.00,\n02/03/2025,-6.00,\n03/03/2025,,7.00\n");
  // Paid out and Paid in are guessed as debit and credit. A debit turns negative whether written
  // 5.00 or -6.00.
  ASSERT_EQ(s.lines.size(), 3u);
  EXPECT_DOUBLE_EQ(s.lines[0].amount, -5);
  EXPECT_DOUBLE_EQ(s.lines[1].amount, -6);
  EXPECT_DOUBLE_EQ(s.lines[2].amount, 7);
}

TEST(CsvStatement, MappingGuessFindsHeaderBelowAPreambleOrNeedsHelp) {
  // The two preamble records are skipped. The header is the third line, and only one row follows
  // it.
  CsvTable t = read_csv_table("Account,123\nExported,today\nTransaction Date,Payee,Amount\n01/03/2025,x,1\n");
  EXPECT_EQ(t.header, (std::vector<std::string>{"Transaction Date", "Payee", "Amount"}));
  EXPECT_EQ(t.rows.size(), 1u);

  CsvTable unknown = read_csv_table("When,Who,How much\n01/03/2025,x,1\n");
  EXPECT_EQ(unknown.header[0], "When");
  // With no known column names the first record is still the header, but the guess is not usable.
  ColumnMapping guess = guess_mapping(unknown.header);
  EXPECT_FALSE(is_usable(guess));
  // The fields are date, amount, debit, credit, text and category; an empty string leaves that
  // role unused.
  ColumnMapping given{"When", "How much", "", "", "Who", ""};
  EXPECT_TRUE(is_usable(given));
  EXPECT_EQ(csv_statement(unknown, given).lines[0].name, "x");
  // Cells are lowercased and joined with a bar.
  EXPECT_EQ(header_signature(unknown.header), "when|who|how much");
}

TEST(CsvStatement, RefusesNamingTheLine) {
  struct Case {
    const char* what;
    std::string text;
    ColumnMapping mapping;
    std::string message;
  };
  const ColumnMapping plain{"Date", "Amount", "", "", "Text", ""};
  // 31/02/2025 is refused because it is not a calendar date. A record shorter than the header
  // names the mapped column it lacks, and an unknown column fails with no line number.
  const Case cases[] = {
      {"unclosed quote", "Date,Text,Amount\n01/03/2025,ok,1\n02/03/2025,\"open,1\n03/03/2025,x,2\n",
       plain, "Line 3: a quoted field is not closed"},
      {"not a date", "Date,Text,Amount\n01/03/2025,a,1\n31/02/2025,b,1\n", plain,
       "Line 3: the date \"31/02/2025\" is not a date"},
      {"not an amount", "Date,Text,Amount\n01/03/2025,a,1\n01/03/2025,b,1.2.3x\n", plain,
       "Line 3: the amount \"1.2.3x\" is not a number"},
      {"empty amount", "Date,Text,Amount\n01/03/2025,a,\n", plain, "Line 2: no amount"},
      {"short record", "Date,Text,Amount\n01/03/2025,a,1\n01/03/2025\n", plain,
       "Line 3: no value in the column \"Amount\""},
      {"unknown column", "Date,Text,Amount\n01/03/2025,a,1\n", {"Date", "Sum", "", "", "", ""},
       "The file has no column named \"Sum\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // Both steps share the try, since either may report the unclosed quote.
      csv_statement(read_csv_table(c.text), c.mapping);
      ADD_FAILURE() << "read";
    } catch (const ImportError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(StatementBounds, RefusesFilesTooLargeOrTooLong) {
  // Exactly MAX_FILE_LINES newlines pass and one more gives 400. One byte past MAX_FILE_BYTES
  // gives 413 instead.
  EXPECT_NO_THROW(check_file_bounds(std::string(MAX_FILE_LINES, '\n')));
  try {
    check_file_bounds(std::string(MAX_FILE_LINES + 1, '\n'));
    ADD_FAILURE();
  } catch (const ImportError& e) {
    EXPECT_EQ(e.status, 400);
    EXPECT_STREQ(e.what(), "The file has more than 100000 lines");
  }
  try {
    check_file_bounds(std::string(MAX_FILE_BYTES + 1, 'x'));
    ADD_FAILURE();
  } catch (const ImportError& e) {
    EXPECT_EQ(e.status, 413);
  }
}

TEST(PayeeKey, OnePayeeWhateverTheCaseDigitsAndPunctuation) {
  // The key is lowercased, with digits and punctuation dropped, spaces collapsed and trimmed, and
  // accented letters kept. A name of only digits gives an empty key.
  EXPECT_EQ(payee_key("TESCO STORES 2341"), "tesco stores");
  EXPECT_EQ(payee_key("Tesco  Stores-118 "), "tesco stores");
  EXPECT_EQ(payee_key("Bäckerei Müller"), "bäckerei müller");
  EXPECT_EQ(payee_key("1234"), "");
}

}  // namespace
