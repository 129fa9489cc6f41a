/*
 * Reads each sample statement whole through the OFX and CSV readers and compares the result field
 * by field. Tx and expect_lines cover the transaction fields both readers share. Broken OFX
 * variants are made by cutting or editing a sample, and each must fail with status 400 and a
 * message naming an element or line. CSV samples check separator, encoding, guessed mapping,
 * decimal mark, date order and the file line of each transaction.
 */
#include <gtest/gtest.h>

#include <vector>

#include "import/csv_reader.h"
#include "import/ofx_reader.h"
#include "samples.h"

namespace {

// The parts of a transaction each sample states.
struct Tx {
  // CSV lines carry no account or FITID, so their cases leave both empty.
  std::string account, fitid, date;
  double amount;
  std::string name, memo;
};

void expect_lines(const std::vector<StatementLine>& got, const std::vector<Tx>& want) {
  // The size assertion returns before indexing when the counts differ.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].account, want[i].account);
    EXPECT_EQ(got[i].fitid, want[i].fitid);
    EXPECT_EQ(got[i].date, want[i].date);
    EXPECT_DOUBLE_EQ(got[i].amount, want[i].amount);
    EXPECT_EQ(got[i].name, want[i].name);
    EXPECT_EQ(got[i].memo, want[i].memo);
  }
}

TEST(OfxReader, ReadsEachSampleStatement) {
  struct Case {
    const char* file;
    std::vector<OfxAccount> accounts;
    std::vector<Tx> lines;
  };
  // Amounts keep the file's sign, negative for money out. The two-accounts sample repeats FITID A1
  // across its accounts.
  const Case cases[] = {
      {"bank_v102.ofx",
       {{"400000 12345678", "bank"}},
       {{"400000 12345678", "T0001", "2025-03-10", -12.50, "TESCO STORES 2341", "Card 1234"},
        {"400000 12345678", "T0002", "2025-03-15", 1500.00, "ACME LTD SALARY", ""},
        {"400000 12345678", "T0003", "2025-03-18", -3.20, "CAFFE NERO", ""}}},
      {"bank_v2.ofx",
       {{"30020900 DE0001", "bank"}},
       {{"30020900 DE0001", "2025030601", "2025-03-06", -45.99, "Bäckerei Müller", ""},
        {"30020900 DE0001", "2025031201", "2025-03-12", -1234.56, "Miete März", "Wohnung 3"}}},
      {"card.qfx",
       {{"4929000011112222", "credit_card"}},
       {{"4929000011112222", "CC-1", "2025-03-07", -23.40, "AMAZON MARKETPLACE", ""},
        {"4929000011112222", "CC-2", "2025-03-14", 200.00, "PAYMENT RECEIVED THANK YOU", ""}}},
      {"two_accounts.ofx",
       {{"111111 0001", "bank"}, {"111111 0002", "bank"}},
       {{"111111 0001", "A1", "2025-03-09", -9.99, "NETFLIX", ""},
        {"111111 0002", "A1", "2025-03-31", 1.25, "INTEREST", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string bytes = sample(c.file);
    // Only files passing the OFX check go to read_ofx.
    ASSERT_TRUE(looks_like_ofx(bytes));
    OfxStatement s = read_ofx(bytes);
    ASSERT_EQ(s.accounts.size(), c.accounts.size());
    for (std::size_t i = 0; i < c.accounts.size(); ++i) {
      EXPECT_EQ(s.accounts[i].id, c.accounts[i].id);
      EXPECT_EQ(s.accounts[i].type, c.accounts[i].type);
    }
    expect_lines(s.lines, c.lines);
    // For OFX, line is the 1-based position of the transaction, not a file line.
    for (std::size_t i = 0; i < s.lines.size(); ++i) EXPECT_EQ(s.lines[i].line, int(i) + 1);
  }
}

TEST(OfxReader, RefusesBrokenFilesNamingTheElementAndLine) {
  std::string v102 = sample("bank_v102.ofx");
  std::string v2 = sample("bank_v2.ofx");
  // Replaces the first occurrence of from.
  auto replaced = [](std::string s, const std::string& from, const std::string& to) {
    return s.replace(s.find(from), from.size(), to);
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      // cut inside the second transaction: every transaction before it
      // arrives whole, which libofx alone would hand over without a word
      {"truncated SGML", v102.substr(0, v102.find("<NAME>ACME")),
       "The file ends before <STMTTRN> (line 47) is closed"},
      {"truncated XML", v2.substr(0, v2.find("</BANKTRANLIST>")),
       "The file ends before <BANKTRANLIST> (line 22) is closed"},
      {"cut inside a tag", v102.substr(0, v102.find("<NAME>ACME") + 3),
       "Line 52: the file ends inside a tag"},
      {"stray end tag", replaced(v102, "</STMTTRN>", "</STMTTRN></BANKACCTFROM>"),
       "Line 46: </BANKACCTFROM> closes no open <BANKACCTFROM>"},
      {"no OFX element", "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFXX>", "The file has no <OFX> element"},
      {"no amount", replaced(v102, "<TRNAMT>1500.00\r\n", ""), "Line 47: <STMTTRN> has no <TRNAMT>"},
      {"no statement", "OFXHEADER:100\r\n\r\n<OFX>\r\n<SIGNONMSGSRSV1>\r\n</SIGNONMSGSRSV1>\r\n</OFX>\r\n",
       "The file holds no statement (no <STMTRS> or <CCSTMTRS>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      read_ofx(c.bytes);
      ADD_FAILURE() << "read";
    } catch (const ImportError& e) {
      EXPECT_EQ(e.what(), c.message);
      // Every refusal here carries status 400.
      EXPECT_EQ(e.status, 400);
    }
  }
}

TEST(CsvReader, ReadsEachSampleStatement) {
  struct Case {
    const char* file;
    char separator, decimal;
    std::string encoding, order;
    ColumnMapping mapping;
    std::vector<Tx> lines;
    std::vector<int> line_numbers;
  };
  const Case cases[] = {
      {"uk_bank.csv", ',', '.', "utf-8", "DMY",
       {"Date", "Amount", "", "", "Description", ""},
       {{"", "", "2025-03-10", -12.50, "TESCO STORES 2341", ""},
        {"", "", "2025-03-15", 1500.00, "ACME LTD, SALARY", ""},
        {"", "", "2025-03-18", -25.00, "The \"Crown\" pub\nTable 4", ""}},
       {2, 3, 4}},
      {"us_debit_credit.csv", ',', '.', "utf-8", "MDY",
       {"Posting Date", "", "Debit", "Credit", "Payee", "Category"},
       {{"", "", "2025-03-07", -23.40, "AMAZON MARKETPLACE", ""},
        {"", "", "2025-03-14", 5.00, "REFUND SHOP", ""},
        {"", "", "2025-03-09", -1045.10, "BILL PAY, WATER", ""}},
       {2, 3, 4}},
      {"german_latin1.csv", ';', ',', "windows-1252", "DMY",
       {"Buchungstag", "Betrag", "", "", "Verwendungszweck", ""},
       {{"", "", "2025-03-06", -45.99, "Bäckerei Müller", ""},
        {"", "", "2025-03-12", -1234.56, "Miete März", ""},
        {"", "", "2025-03-14", 2500.00, "Gehalt", ""}},
       {4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string bytes = sample(c.file);
    // CSV samples must fail the OFX check.
    ASSERT_FALSE(looks_like_ofx(bytes));
    CsvTable table = read_csv_table(bytes);
    EXPECT_EQ(table.separator, c.separator);
    EXPECT_EQ(table.encoding, c.encoding);
    ColumnMapping m = guess_mapping(table.header);
    EXPECT_EQ(m.date, c.mapping.date);
    EXPECT_EQ(m.amount, c.mapping.amount);
    EXPECT_EQ(m.debit, c.mapping.debit);
    EXPECT_EQ(m.credit, c.mapping.credit);
    EXPECT_EQ(m.text, c.mapping.text);
    EXPECT_EQ(m.category, c.mapping.category);
    CsvStatement s = csv_statement(table, m);
    EXPECT_EQ(s.decimal, c.decimal);
    EXPECT_EQ(s.date_order, c.order);
    expect_lines(s.lines, c.lines);
    for (std::size_t i = 0; i < s.lines.size(); ++i) EXPECT_EQ(s.lines[i].line, c.line_numbers[i]);
  }
  // A mapped category column supplies each line's category as written, empty cells included.
  CsvStatement us = csv_statement(read_csv_table(sample("us_debit_credit.csv")),
                                  guess_mapping(read_csv_table(sample("us_debit_credit.csv")).header));
  EXPECT_EQ(us.lines[0].category, "Shopping");
  EXPECT_EQ(us.lines[1].category, "");
}

}  // namespace
