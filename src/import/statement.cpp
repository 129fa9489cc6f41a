/*
 * Holds the helpers that every statement format shares: the size limits, the decoding of text to
 * UTF-8 and the payee key used for matching. Both check_file_bounds and text_as_utf8 take raw
 * bytes; payee_key works on text that is already decoded.
 */
#include "import/statement.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "store/values.h"

void check_file_bounds(std::string_view bytes) {
  // MAX_FILE_BYTES is 20 << 20 bytes, and this refusal carries status 413.
  if (bytes.size() > MAX_FILE_BYTES) throw ImportError("The file is larger than 20 MB", 413);
  if (static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) > MAX_FILE_LINES)
    throw ImportError("The file has more than 100000 lines");
}

namespace {

// Windows-1252's 0x80-0x9F; the rest of the byte range is Latin-1's, whose
// code points equal the bytes. Unassigned bytes keep their C1 code point.
constexpr char16_t CP1252_HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes at most three bytes; every code point passed from this file is below 0x10000.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string text_as_utf8(std::string_view bytes, std::string* encoding) {
  if (is_valid_utf8(bytes)) {
    if (encoding) *encoding = "utf-8";
    // The byte-order mark is dropped only on the UTF-8 path.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return std::string(bytes);
  }
  if (encoding) *encoding = "windows-1252";
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (unsigned char b : bytes) {
    char32_t c = b;
    // Outside 0x80-0x9F a byte is its own code point, so 0xE9 becomes code point 0xE9 and the two
    // bytes C3 A9.
    if (b >= 0x80 && b < 0xA0) c = CP1252_HIGH[b - 0x80];
    append_utf8(out, c);
  }
  return out;
}

std::string payee_key(std::string_view text) {
  std::string out;
  bool gap = false;
  for (unsigned char c : text) {
    // Bytes of 0x80 and above are kept unchanged, so UTF-8 letters survive without case folding.
    bool keep = c >= 0x80 || std::isalpha(c);
    if (!keep) {
      gap = !out.empty();
      continue;
    }
    // A gap is written only before the next kept letter, so "TESCO STORES 2341" gives "tesco
    // stores" with no trailing space.
    if (gap) out += ' ';
    gap = false;
    out += static_cast<char>(c < 0x80 ? std::tolower(c) : c);
  }
  return out;
}
