#include "import/ofx_reader.h"

#include <fcntl.h>
#include <libofx/libofx.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The line of a position, counted onward from the last position asked about.
class LineCounter {
 public:
  explicit LineCounter(std::string_view text) : text_(text) {}
  int at(std::size_t pos) {
    line_ += static_cast<int>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(counted_),
                                         text_.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
    counted_ = pos;
    return line_;
  }

 private:
  std::string_view text_;
  std::size_t counted_ = 0;
  int line_ = 1;
};

// libofx reads truncated and badly nested files without a word, handing over
// whatever it got as far as it came; so the nesting is checked here first.
// An element followed by text is a leaf, whose end tag SGML may omit; one
// followed by another tag is an aggregate, which must be closed. An end tag
// closes whatever opened after its element (SGML omits end tags of empty leaves).
// Gives the number of transactions (<STMTTRN>), each checked for its date and amount.
std::size_t check_nesting(std::string_view text) {
  std::size_t start = upper(text).find("<OFX>");
  if (start == std::string::npos) throw ImportError("The file has no <OFX> element");
  struct Open {
    std::string name;
    int line;
  };
  std::vector<Open> open;
  LineCounter lines(text);
  std::size_t transactions = 0;
  int transaction_line = 0;  // of the open <STMTTRN>, 0 outside one
  bool has_date = false, has_amount = false;
  std::size_t i = start;
  while ((i = text.find('<', i)) != std::string_view::npos) {
    std::size_t end = text.find('>', i);
    if (end == std::string_view::npos)
      throw ImportError("Line " + std::to_string(lines.at(i)) +
                        ": the file ends inside a tag");
    std::string_view tag = text.substr(i + 1, end - i - 1);
    if (tag.starts_with("?") || tag.starts_with("!")) {
      i = end + 1;
      continue;
    }
    if (tag.starts_with("/")) {
      std::string name = upper(tag.substr(1));
      auto match = std::find_if(open.rbegin(), open.rend(),
                                [&](const Open& o) { return o.name == name; });
      if (match == open.rend())
        throw ImportError("Line " + std::to_string(lines.at(i)) + ": </" + name +
                          "> closes no open <" + name + ">");
      open.erase(std::prev(match.base()), open.end());
      if (name == "STMTTRN" && transaction_line) {
        if (!has_date || !has_amount)
          throw ImportError("Line " + std::to_string(transaction_line) + ": <STMTTRN> has no " +
                            (has_date ? "<TRNAMT>" : "<DTPOSTED>"));
        ++transactions;
        transaction_line = 0;
      }
      i = end + 1;
      continue;
    }
    std::string name = upper(tag);
    if (name == "STMTTRN") {
      transaction_line = lines.at(i);
      has_date = has_amount = false;
    }
    has_date = has_date || name == "DTPOSTED";
    has_amount = has_amount || name == "TRNAMT";
    std::size_t next = end + 1;
    while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next]))) ++next;
    bool aggregate = next < text.size() && text[next] == '<' &&
                     upper(text.substr(next, name.size() + 3)) != "</" + name + ">";
    if (next >= text.size() || aggregate) {
      open.push_back({name, lines.at(i)});
    } else if (text[next] != '<') {
      // A leaf's text; an XML end tag right after it belongs to it.
      std::size_t after = text.find('<', next);
      if (after != std::string_view::npos &&
          upper(text.substr(after, name.size() + 3)) == "</" + name + ">")
        end = after + name.size() + 2;
    } else {
      end = next + name.size() + 2;  // an empty XML element: <X></X>
    }
    i = end + 1;
  }
  if (!open.empty())
    throw ImportError("The file ends before <" + open.back().name + "> (line " +
                      std::to_string(open.back().line) + ") is closed");
  return transactions;
}

// A private folder holding one file, both removed when this ends: libofx
// reads only files, and no part of the name comes from the request.
class PrivateFile {
 public:
  explicit PrivateFile(std::string_view bytes) {
    std::string pattern = (fs::temp_directory_path() / "velmora-import-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    path_ = folder_ / "statement.ofx";
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool written = fd >= 0;
    for (std::size_t done = 0; written && done < bytes.size();) {
      ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      written = n > 0;
      if (written) done += static_cast<std::size_t>(n);
    }
    if (fd >= 0) ::close(fd);
    if (!written) {
      std::error_code ec;
      fs::remove_all(folder_, ec);
      throw std::runtime_error("cannot write a temporary file");
    }
  }
  ~PrivateFile() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  PrivateFile(const PrivateFile&) = delete;
  PrivateFile& operator=(const PrivateFile&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path folder_;
  fs::path path_;
};

std::string account_type_of(int type) {
  return type == OfxAccountData::OFX_CREDITCARD ? "credit_card" : "bank";
}

// libofx joins bank, branch and account ids with spaces; one space reads better.
std::string single_spaced(const char* s) {
  std::string out;
  for (std::string_view v(s); char c : v) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Dates without a time are noon in libofx's reading, ones without a zone are
// UTC: the UTC calendar day is the day the bank wrote.
std::string day_of(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[48];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

struct Collected {
  OfxStatement statement;
  std::string error;
};

int on_account(const OfxAccountData data, void* user) {
  auto& c = *static_cast<Collected*>(user);
  if (!data.account_id_valid) return 0;
  std::string id = single_spaced(data.account_id);
  for (const OfxAccount& a : c.statement.accounts)
    if (a.id == id) return 0;
  c.statement.accounts.push_back(
      {id, data.account_type_valid ? account_type_of(data.account_type) : "bank"});
  return 0;
}

int on_transaction(const OfxTransactionData data, void* user) {
  auto& c = *static_cast<Collected*>(user);
  int number = static_cast<int>(c.statement.lines.size()) + 1;
  if (!c.error.empty()) return 0;
  if (!data.amount_valid || !data.date_posted_valid) {
    c.error = "Transaction " + std::to_string(number) + " has no " +
              (data.amount_valid ? "<DTPOSTED>" : "<TRNAMT>");
    return 0;
  }
  StatementLine line;
  line.line = number;
  if (data.account_id_valid) line.account = single_spaced(data.account_id);
  line.account_type = data.account_ptr && data.account_ptr->account_type_valid
                          ? account_type_of(data.account_ptr->account_type)
                          : "bank";
  if (data.fi_id_valid) line.fitid = data.fi_id;
  line.date = day_of(data.date_posted);
  line.amount = data.amount;
  if (data.name_valid) line.name = text_as_utf8(data.name);
  if (data.memo_valid) line.memo = text_as_utf8(data.memo);
  if (line.name.empty()) line.name = line.memo;
  c.statement.lines.push_back(std::move(line));
  return 0;
}

// libofx keeps its settings and its parser's state in globals.
std::mutex libofx_mutex;

}  // namespace

bool looks_like_ofx(std::string_view bytes) {
  std::string head = upper(bytes.substr(0, 4096));
  return head.find("OFXHEADER") != std::string::npos || head.find("<OFX>") != std::string::npos;
}

OfxStatement read_ofx(std::string_view bytes) {
  std::size_t transactions = check_nesting(bytes);
  PrivateFile file(bytes);
  Collected collected;
  {
    std::lock_guard lock(libofx_mutex);
    // Its messages would go to the service's stderr; the nesting check above
    // gives the user the message instead.
    for (int* flag : {&ofx_PARSER_msg, &ofx_DEBUG_msg, &ofx_DEBUG1_msg, &ofx_DEBUG2_msg,
                      &ofx_DEBUG3_msg, &ofx_DEBUG4_msg, &ofx_DEBUG5_msg, &ofx_STATUS_msg,
                      &ofx_INFO_msg, &ofx_WARNING_msg, &ofx_ERROR_msg, &ofx_show_position})
      *flag = 0;
    LibofxContextPtr context = libofx_get_new_context();
    ofx_set_account_cb(context, on_account, &collected);
    ofx_set_transaction_cb(context, on_transaction, &collected);
    libofx_proc_file(context, file.path().c_str(), AUTODETECT);
    libofx_free_context(context);
  }
  if (!collected.error.empty()) throw ImportError(collected.error);
  // libofx leaves out a transaction that its DTD refuses, without a word.
  if (collected.statement.lines.size() != transactions)
    throw ImportError("Only " + std::to_string(collected.statement.lines.size()) + " of the " +
                      std::to_string(transactions) +
                      " transactions read: one has an element where the OFX rules allow none");
  if (collected.statement.accounts.empty() && collected.statement.lines.empty())
    throw ImportError("The file holds no statement (no <STMTRS> or <CCSTMTRS>)");
  return std::move(collected.statement);
}
