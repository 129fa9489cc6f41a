/*
 * Reads JSON values and text with no domain rule: whether a value counts as true, a field with a
 * fallback, trimming and UTF-8 checks. is_valid_utf8 walks the text through repeated decode_utf8
 * calls, and each call advances the shared index by a whole sequence or by one byte on failure, so
 * every call makes progress.
 */
#include "store/values.h"

namespace {

// Only ASCII bytes match, so trimming never cuts into a multi-byte UTF-8 sequence.
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

bool counts_as_true(const json::value& v) {
  switch (v.kind()) {
    case json::kind::null:
      return false;
    case json::kind::bool_:
      return v.get_bool();
    case json::kind::int64:
      return v.get_int64() != 0;
    case json::kind::uint64:
      return v.get_uint64() != 0;
    case json::kind::double_:
      // -0.0 compares equal to 0.0 and counts as false; NaN compares unequal and counts as true.
      return v.get_double() != 0.0;
    case json::kind::string:
      return !v.get_string().empty();
    case json::kind::array:
      return !v.get_array().empty();
    case json::kind::object:
      return !v.get_object().empty();
  }
  return false;
}

json::value field(const json::object& record, std::string_view key, json::value fallback) {
  auto it = record.find(key);
  return it == record.end() ? fallback : it->value();
}

std::string_view trim_whitespace(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// Precondition: i < s.size(), since s[i] is read unchecked.
std::optional<char32_t> decode_utf8(std::string_view s, std::size_t& i) {
  auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  std::size_t len = 0;
  char32_t cp = 0;
  // Continuation bytes and the leads 0xC0, 0xC1 and 0xF5 to 0xFF leave len at 0 and fail.
  if (c >= 0xC2 && c <= 0xDF)
    len = 2, cp = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF)
    len = 3, cp = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4)
    len = 4, cp = c & 0x07;
  // A sequence cut off by the end of s fails, skipping only its lead byte.
  if (len == 0 || i + len > s.size()) {
    ++i;
    return std::nullopt;
  }
  for (std::size_t k = 1; k < len; ++k) {
    auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return std::nullopt;
    }
    // E2 82 AC: cp starts at 0x2, then (0x2<<6)|0x02 = 0x82, then (0x82<<6)|0x2C = 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return std::nullopt;
  }
  i += len;
  return cp;
}

bool is_valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size())
    if (!decode_utf8(s, i)) return false;
  return true;
}
