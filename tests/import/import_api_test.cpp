/*
 * Drives the import endpoints through TestService. Preview takes a base64 file with a target and
 * an optional card, and returns each line with its kind, category, period, duplicate reason and
 * include flag. Apply takes included lines back and writes them as one change that one undo
 * reverses. Each fixture starts from a household with the current period P, the earlier period Feb
 * and the card Visa, and keeps its stored bytes in before_. Comparing the raw store with those
 * bytes shows that previews and refusals write nothing.
 */
#include <gtest/gtest.h>

#include "joint/joint_fixture.h"
#include "samples.h"

using namespace money;

namespace {

const char* const PREVIEW = "/api/import/preview";
const char* const APPLY = "/api/import/apply";

// Encodes three bytes at a time as four 6-bit indices into A. A tail of one byte gives two
// characters and "==", and a tail of two gives three and "=", so 4 input bytes become 8
// characters.
std::string base64(const std::string& bytes) {
  static const char* A = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // i + 2 < size holds only while a whole group of three remains, so the tail below sees at most
  // two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 |
                 (unsigned char)bytes[i + 2];
    for (int s : {18, 12, 6, 0}) out += A[(v >> s) & 63];
  }
  if (i < bytes.size()) {
    unsigned v = (unsigned char)bytes[i] << 16;
    if (i + 1 < bytes.size()) v |= (unsigned char)bytes[i + 1] << 8;
    out += A[(v >> 18) & 63];
    out += A[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? A[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// card names the card the statement belongs to; empty means none.
json::object preview_body(const std::string& bytes, const std::string& target = "personal",
                          const std::string& card = "") {
  return {{"file_name", "statement"}, {"content", base64(bytes)}, {"target", target},
          {"card", card}};
}

// P (the current period, 5 March to 4 April 2025) and Feb before it; Alex
// has the card Visa.
json::object household_doc() {
  // Feb ends 4 March, so P begins 5 March. Visa starts at balance 100, which a 23.40 card purchase
  // raises to 123.4.
  json::object doc = with_period({}, {});
  doc["periods"].as_object()["Feb"] = period(
      "Feb", {{"period_start", "2025-02-05"}, {"period_end", "2025-03-04"}});
  first_profile(doc)["cards"] = json::array{card("Visa", 100.0)};
  return doc;
}

// What the apply request sends for a preview's lines: those it included.
json::object apply_body(const json::object& preview, const std::string& target = "personal",
                        const std::string& card = "") {
  // Only lines whose include flag is true are sent.
  json::array lines;
  for (const json::value& l : preview.at("lines").as_array())
    if (l.at("include").as_bool()) lines.push_back(l);
  json::object body{{"target", target}, {"card", card}, {"format", preview.at("format")},
                    {"lines", lines}};
  // CSV previews pass their header and mapping to apply, which lets a later preview with those
  // columns report them as remembered.
  if (preview.contains("csv")) {
    body["csv_header"] = preview.at("csv").at("header");
    body["mapping"] = preview.at("csv").at("mapping");
  }
  return body;
}

// The reply body is printed when the status is not 200.
json::object preview(TestService& ts, const json::object& body) {
  Reply r = ts.post_json(PREVIEW, body);
  EXPECT_EQ(r.status, 200) << r.body;
  return r.json().as_object();
}

class Import : public OnToday {
 protected:
  void SetUp() override { before_ = write_compact(ts_, household_doc()); }
  TestService ts_;
  std::string before_;
};

TEST_F(Import, PreviewOfAStatementShowsEachLineAndChangesNothing) {
  json::object p = preview(ts_, preview_body(sample("bank_v102.ofx")));
  EXPECT_EQ(*ts_.raw(), before_);
  EXPECT_EQ(p.at("format"), "ofx");
  EXPECT_EQ(p.at("current_period"), "P");
  EXPECT_EQ(p.at("accounts"), J(R"([{"id": "400000 12345678", "type": "bank"}])"));
  // Amounts come positive, with direction giving the sign. An unknown payee's expense gets MISC,
  // while the income goes to Available budget.
  json::object first = {{"line", 1},
                        {"date", "2025-03-10"},
                        {"text", "TESCO STORES 2341"},
                        {"amount", 12.5},
                        {"direction", "out"},
                        {"kind", "expense"},
                        {"category", "MISC"},
                        {"account", "400000 12345678"},
                        {"fitid", "T0001"},
                        {"duplicate", false},
                        {"duplicate_reason", ""},
                        {"period", "P"},
                        {"in_current_period", true},
                        {"include", true},
                        {"note", ""}};
  const json::array& lines = p.at("lines").as_array();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[1].at("kind"), "income");
  EXPECT_EQ(lines[1].at("direction"), "in");
  EXPECT_EQ(lines[1].at("category"), "Available budget");
  EXPECT_EQ(lines[1].at("amount"), 1500.0);
}

TEST_F(Import, KindFollowsTargetCardAndDirection) {
  struct Case {
    const char* target;
    const char* card;
    const char* kind_out;
    const char* kind_in;
    bool include_in;
  };
  // With a card, money in pays off the card: its kind stays income, but the line is left out and
  // given a note. In the joint target money in is left out too.
  const Case cases[] = {
      {"personal", "", "expense", "income", true},
      // money into a card pays it off: not an income
      {"personal", "Visa", "card_purchase", "income", false},
      // joint transactions record spending
      {"joint", "", "joint", "joint", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " " + c.card);
    json::object p = preview(ts_, preview_body(sample("card.qfx"), c.target, c.card));
    EXPECT_EQ(p.at("accounts"), J(R"([{"id": "4929000011112222", "type": "credit_card"}])"));
    const json::array& lines = p.at("lines").as_array();
    EXPECT_EQ(lines[0].at("kind"), c.kind_out);
    EXPECT_EQ(lines[0].at("include"), true);
    EXPECT_EQ(lines[1].at("kind"), c.kind_in);
    EXPECT_EQ(lines[1].at("include"), c.include_in);
    // A line has a note exactly when it is excluded.
    EXPECT_EQ(lines[1].at("note").as_string().empty(), c.include_in);
  }
}

TEST_F(Import, LinesFindThePeriodThatHoldsTheirDate) {
  std::string csv =
      "Date,Description,Amount\n04/03/2025,IN FEB,-1\n05/03/2025,FIRST DAY,-1\n05/04/2025,AFTER,-1\n";
  // Dates read day first. 04/03 falls in Feb, 05/03 is P's first day, and 05/04 is past P's end on
  // 4 April, so it has no period and is left out.
  json::object p = preview(ts_, preview_body(csv));
  const json::array& lines = p.at("lines").as_array();
  struct Want {
    json::value period;
    bool current, include;
  };
  const Want want[] = {{"Feb", false, true}, {"P", true, true}, {nullptr, false, false}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].at("period"), want[i].period);
    EXPECT_EQ(lines[i].at("in_current_period"), want[i].current);
    EXPECT_EQ(lines[i].at("include"), want[i].include);
  }
}

TEST_F(Import, ApplyAddsEveryLineInOneChangeThatOneUndoTakesBack) {
  // One included card line plus all three bank lines, pushed without checking include, make the
  // four added. The category set on the first line replaces MISC.
  json::object body = apply_body(preview(ts_, preview_body(sample("card.qfx"), "personal", "Visa")),
                                 "personal", "Visa");
  // a second statement's lines in the same request: income and expense
  json::object bank = preview(ts_, preview_body(sample("bank_v102.ofx")));
  for (const json::value& l : bank.at("lines").as_array()) body["lines"].as_array().push_back(l);
  body["lines"].as_array()[0].as_object()["category"] = "SHOPPING";
  expect_answer(ts_.post_json(APPLY, body), 200,
                J(R"({"ok": true, "added": 4, "skipped": []})"));

  json::object doc = ts_.doc().as_object();
  json::array expenses = slot0(doc)["additional_expenses"].as_array();
  ASSERT_EQ(expenses.size(), 3u);
  // import_id joins account and FITID with a colon.
  EXPECT_EQ(expenses[0], json::value(with(expense("AMAZON MARKETPLACE", 23.4,
                                                  {{"category", "SHOPPING"},
                                                   {"date", "2025-03-07"},
                                                   {"paid_with_card", "Visa"},
                                                   {"is_purchase", true}}),
                                          {{"import_id", "4929000011112222:CC-1"}})));
  EXPECT_EQ(expenses[1].at("import_id"), "400000 12345678:T0001");
  EXPECT_EQ(slot0(doc)["additional_incomes"], J(R"([{"description": "ACME LTD SALARY",
      "amount": 1500.0, "allocated_to": "Available budget",
      "import_id": "400000 12345678:T0002"}])"));
  // The purchase raises the card balance: 100 + 23.4.
  EXPECT_EQ(first_profile(doc)["cards"].as_array()[0].at("balance"), 123.4);

  EXPECT_EQ(ts_.post("/api/undo", "{}").status, 200);
  EXPECT_EQ(ts_.doc(), J(before_));
}

TEST_F(Import, JointLinesGoToTheLedgerOfTheirPeriod) {
  json::object p = preview(ts_, preview_body(sample("bank_v102.ofx"), "joint"));
  json::array lines;
  for (json::value l : p.at("lines").as_array()) {
    l.as_object()["category"] = "Food";
    // Every line is sent, including the salary that preview excluded.
    lines.push_back(l);  // the page may include money in: a refund
  }
  json::object body{{"target", "joint"}, {"card", ""}, {"format", "ofx"}, {"lines", lines}};
  expect_answer(ts_.post_json(APPLY, body), 200, J(R"({"ok": true, "added": 3, "skipped": []})"));
  json::object doc = ts_.doc().as_object();
  json::array joint = current(doc)["joint_transactions"].as_array();
  ASSERT_EQ(joint.size(), 3u);
  // Joint entries store the date day first with slashes, and money in is stored as a negative
  // amount.
  EXPECT_EQ(joint[0], json::value(with(joint_tx("10/03/2025", "Food", "TESCO STORES 2341", 12.5, ""),
                                       {{"import_id", "400000 12345678:T0001"}})));
  EXPECT_EQ(joint[1].at("amount"), -1500.0);
}

TEST_F(Import, DuplicatesAreFoundInTheHouseholdAndInTheFile) {
  std::string csv =
      "Date,Description,Amount\n10/03/2025,COFFEE,-3.00\n10/03/2025,COFFEE,-3.00\n"
      "11/03/2025,Lunch,-8.50\n12/03/2025,REFUND,2.00\n";
  json::object doc = household_doc();
  // typed in by hand before the import
  slot0(doc)["additional_expenses"].as_array().push_back(
      expense("lunch", 8.5, {{"date", "2025-03-11"}}));
  // The hand-typed lunch differs in case and has no FITID, yet must still match the file's Lunch.
  before_ = write_compact(ts_, doc);
  json::object p = preview(ts_, preview_body(csv));
  auto reasons = [](const json::object& preview) {
    std::vector<std::string> out;
    for (const json::value& l : preview.at("lines").as_array()) {
      // A line is included exactly when it has no duplicate reason.
      EXPECT_EQ(l.at("include"), l.at("duplicate_reason") == "");
      out.push_back(std::string(l.at("duplicate_reason").as_string()));
    }
    return out;
  };
  // The second COFFEE repeats the first within the file, so only the first COFFEE and the refund
  // are added.
  EXPECT_EQ(reasons(p), (std::vector<std::string>{"", "twice in this file",
                                                  "already in the household", ""}));
  expect_answer(ts_.post_json(APPLY, apply_body(p)), 200,
                J(R"({"ok": true, "added": 2, "skipped": []})"));
  // the second import of the same file finds all four
  json::object again = preview(ts_, preview_body(csv));
  // The second COFFEE now matches the imported first one as well.
  EXPECT_EQ(reasons(again), std::vector<std::string>(4, "already in the household"));

  // an apply prepared before the first one went through skips what it added
  std::string after_first = *ts_.raw();
  expect_answer(ts_.post_json(APPLY, apply_body(p)), 200,
                J(R"({"ok": true, "added": 0, "skipped": [
                     {"line": 2, "reason": "already in the household"},
                     {"line": 5, "reason": "already in the household"}]})"));
  EXPECT_EQ(*ts_.raw(), after_first);
}

TEST_F(Import, OfxIdsTellTwoAccountsApartAndRepeatsInOneRequestApart) {
  json::object p = preview(ts_, preview_body(sample("two_accounts.ofx")));
  const json::array& lines = p.at("lines").as_array();
  // Duplicate keys include the account, so FITID A1 in two accounts means two transactions.
  EXPECT_EQ(lines[0].at("duplicate"), false);
  EXPECT_EQ(lines[1].at("duplicate"), false);  // same FITID, other account
  json::object body = apply_body(p);
  // Sending the first line again in the same request adds it once and reports the repeat by its
  // line number.
  body["lines"].as_array().push_back(lines[0]);
  expect_answer(ts_.post_json(APPLY, body), 200,
                J(R"({"ok": true, "added": 2, "skipped": [{"line": 1, "reason": "twice in this file"}]})"));
}

TEST_F(Import, ApplyRefusesWholeWhenALineCannotGoWhereItSays) {
  json::object locked = household_doc();
  current(locked)["locked"] = true;
  json::object line = {{"line", 7},        {"date", "2025-03-10"}, {"text", "SHOP"},
                       {"amount", 5},      {"direction", "out"},   {"kind", "expense"},
                       {"category", "MISC"}, {"period", "P"},      {"account", ""},
                       {"fitid", ""}};
  json::object income = with(line, {{"direction", "in"}, {"kind", "income"}, {"text", "PAY"}});
  struct Case {
    const char* what;
    json::object doc;
    json::array lines;
    int status;
    std::string message;
  };
  // The locked case puts a valid income first, which shows nothing is added unless every line can
  // be.
  const Case cases[] = {
      {"a period that is gone", household_doc(),
       {line, with(line, {{"period", "Gone"}})}, 404, "No period named \"Gone\""},
      {"a locked period for an expense", locked, {income, line}, 400,
       "The period \"P\" is locked"},
      {"a date in another form", household_doc(), {with(line, {{"date", "10/03/2025"}})}, 400,
       "Line 7: date must be YYYY-MM-DD"},
      {"no amount", household_doc(), {with(line, {{"amount", 0}})}, 400,
       "Line 7: amount must be a positive number"},
      {"a card purchase of no card", household_doc(), {with(line, {{"kind", "card_purchase"}})},
       400, "Line 7: no card named \"\""},
      {"a joint line to the personal target", household_doc(), {with(line, {{"kind", "joint"}})},
       400, "Line 7: the kind joint does not go to the personal target"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case writes its own household and checks those bytes survive the refusal.
    std::string bytes = write_compact(ts_, c.doc);
    // The body sends no format or card, so a card purchase names the empty card.
    expect_refusal(ts_.post_json(APPLY, json::object{{"target", "personal"}, {"lines", c.lines}}),
                   c.status, c.message);
    EXPECT_EQ(*ts_.raw(), bytes);
  }
  // an income goes to a locked period as its own add does
  write_compact(ts_, locked);
  // An income alone goes into the locked period; only the expense was refused there.
  expect_answer(ts_.post_json(APPLY, json::object{{"target", "personal"}, {"lines", {income}}}),
                200, J(R"({"ok": true, "added": 1, "skipped": []})"));
}

TEST_F(Import, PreviewRefusesWhatItCannotRead) {
  std::string v102 = sample("bank_v102.ofx");
  struct Case {
    const char* what;
    json::object body;
    int status;
    std::string message;
  };
  // The size case is 20 × 2^20 + 1 bytes and gets 413 rather than 400.
  const Case cases[] = {
      {"not base64", with(preview_body("x"), {{"content", "@@@"}}), 400,
       "content must be the file's bytes in base64"},
      {"a target of neither kind", preview_body("x", "shared"), 400,
       "target must be \"personal\" or \"joint\""},
      {"a truncated OFX file", preview_body(v102.substr(0, v102.find("<LEDGERBAL>"))), 400,
       "The file ends before <STMTRS> (line 29) is closed"},
      {"a CSV line that does not read", preview_body("Date,Amount\n01/03/2025,1\nsoon,2\n"), 400,
       "Line 3: the date \"soon\" is not a date"},
      {"a file past 20 MB", preview_body(std::string((20u << 20) + 1, 'x')), 413,
       "The file is larger than 20 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_refusal(ts_.post_json(PREVIEW, c.body), c.status, c.message);
    EXPECT_EQ(*ts_.raw(), before_);
  }
}

TEST_F(Import, ColumnsAskedForOnceAreRememberedWithTheCategoriesChosen) {
  std::string csv = "When,Who,How much\n10/03/2025,TESCO STORES 12,-4.00\n";
  json::object p = preview(ts_, preview_body(csv));
  // Without recognised columns, preview asks for a mapping and returns no lines.
  EXPECT_EQ(p.at("csv").at("needs_mapping"), true);
  EXPECT_EQ(p.at("lines"), json::array());

  // Keys left out come back as empty strings in later previews.
  json::object mapping{{"date", "When"}, {"amount", "How much"}, {"text", "Who"}};
  json::object body = preview_body(csv);
  body["mapping"] = mapping;
  p = preview(ts_, body);
  EXPECT_EQ(p.at("csv").at("needs_mapping"), false);
  EXPECT_EQ(p.at("csv").at("remembered"), false);
  json::object apply = apply_body(p);
  apply["lines"].as_array()[0].as_object()["category"] = "FOOD";
  EXPECT_EQ(ts_.post_json(APPLY, apply).status, 200);

  // the next statement of that bank: columns known, the payee's category too
  json::object next = preview(
      ts_, preview_body("When,Who,How much\n12/03/2025,Tesco Stores 99,-6.00\n"));
  // "Tesco Stores 99" and "TESCO STORES 12" share the payee key "tesco stores", so the category
  // chosen at the first apply carries over.
  EXPECT_EQ(next.at("csv").at("remembered"), true);
  EXPECT_EQ(next.at("csv").at("mapping"),
            J(R"({"amount": "How much", "category": "", "credit": "", "date": "When",
                 "debit": "", "text": "Who"})"));
  EXPECT_EQ(next.at("lines").as_array()[0].at("category"), "FOOD");
}

TEST_F(Import, CategoryFollowsTheHouseholdsOwnEntriesForThePayee) {
  json::object doc = household_doc();
  slot0(doc)["additional_expenses"].as_array().push_back(
      expense("Caffe Nero", 2.0, {{"category", "COFFEE"}}));
  write_compact(ts_, doc);
  // The household's own Caffe Nero entry gives the bank's CAFFE NERO line the category COFFEE.
  json::object p = preview(ts_, preview_body(sample("bank_v102.ofx")));
  EXPECT_EQ(p.at("lines").as_array()[2].at("category"), "COFFEE");
}

}  // namespace
