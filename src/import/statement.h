// What a bank statement holds once read, whatever its format: plain
// transactions, and the error that names where a file went wrong.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// One transaction of a statement. amount is signed: negative is money out.
struct StatementLine {
  int line = 0;              // CSV: the file's line; OFX: the transaction's number
  std::string account;       // OFX account id, "" for CSV
  std::string account_type;  // "bank" or "credit_card"; "" for CSV
  std::string fitid;         // the bank's own id of the transaction, "" when none
  std::string date;          // YYYY-MM-DD
  double amount = 0.0;
  std::string name;          // payee or description
  std::string memo;
  std::string category;      // the file's own category, "" when none
};

// A file that cannot be read as a statement; what() is the message for the
// user, naming the line or element. status is 400, or 413 for a file too large.
struct ImportError : std::runtime_error {
  explicit ImportError(const std::string& message, int status_code = 400)
      : std::runtime_error(message), status(status_code) {}
  int status;
};

// Files past these are refused whole.
inline constexpr std::size_t MAX_FILE_BYTES = 20u << 20;
inline constexpr std::size_t MAX_FILE_LINES = 100000;

// Refuses bytes past MAX_FILE_BYTES (413) or MAX_FILE_LINES (400).
void check_file_bounds(std::string_view bytes);

// bytes as UTF-8: as they are when valid UTF-8 (a byte-order mark dropped),
// else read as Windows-1252, the superset of Latin-1 that banks export.
// encoding is set to "utf-8" or "windows-1252".
std::string text_as_utf8(std::string_view bytes, std::string* encoding = nullptr);

// A payee's text for matching: lower case, digits and punctuation dropped,
// single spaces; so "TESCO STORES 2341" and "Tesco Stores 118" are one payee.
std::string payee_key(std::string_view text);
