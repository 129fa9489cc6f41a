/*
 * Reads request and stored JSON values as amounts or whole numbers, and rounds results. A text
 * counts as a number only if it fits the plain decimal grammar that is_decimal_number checks; only
 * then does from_chars parse it. fval never throws and turns anything unusable into 0.0, while
 * to_whole throws ConversionError. is_amount and is_whole tell in advance whether a value would
 * convert, for checks made before anything is stored.
 */
#include "model/convert.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t skip_digits(std::string_view s, std::size_t i) {
  while (i < s.size() && is_digit(s[i])) ++i;
  return i;
}

// Whether s is a plain decimal number: sign, digits with an optional fraction
// (or a fraction alone), then an optional exponent.
bool is_decimal_number(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t int_end = skip_digits(s, i);
  // Either side of the point may be empty, but not both: "5.", ".5" and "-5" pass, while "." and
  // "+" do not.
  bool int_digits = int_end > i;
  i = int_end;
  bool frac_digits = false;
  if (i < s.size() && s[i] == '.') {
    std::size_t frac_end = skip_digits(s, i + 1);
    frac_digits = frac_end > i + 1;
    i = frac_end;
  }
  if (!int_digits && !frac_digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp_end = skip_digits(s, i);
    // An exponent needs at least one digit: "1e" and "1e+" fail, "1e3" passes.
    if (exp_end == i) return false;
    i = exp_end;
  }
  return i == s.size();
}

// The value a decimal text spells, or nothing for any other text and for one
// beyond the range of doubles.
std::optional<double> text_number(std::string_view raw) {
  std::string_view s = trim_whitespace(raw);
  if (!is_decimal_number(s)) return std::nullopt;
  if (s[0] == '+') s.remove_prefix(1);  // from_chars takes no plus sign
  double d = 0.0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  // A text beyond the range of doubles, such as "1e400", makes from_chars report an error, so it
  // gives nothing.
  if (r.ec != std::errc() || !std::isfinite(d)) return std::nullopt;
  return d;
}

double text_amount(std::string_view raw) {
  return text_number(raw).value_or(0.0);
}

}  // namespace

double fval(const json::value& v) {
  double d = 0.0;
  switch (v.kind()) {
    case json::kind::bool_:
      return v.get_bool() ? 1.0 : 0.0;
    case json::kind::int64:
      d = static_cast<double>(v.get_int64());
      break;
    case json::kind::uint64:
      d = static_cast<double>(v.get_uint64());
      break;
    case json::kind::double_:
      d = v.get_double();
      break;
    case json::kind::string:
      // A text that is not a decimal number, such as "12 EUR", reads as 0.0.
      return text_amount(v.get_string());
    default:
      // Null, arrays and objects read as 0.0.
      return 0.0;
  }
  return std::isfinite(d) ? d : 0.0;
}

std::int64_t to_whole(const json::value& v) {
  switch (v.kind()) {
    case json::kind::bool_:
      return v.get_bool() ? 1 : 0;
    case json::kind::int64:
      return v.get_int64();
    case json::kind::uint64:
      if (v.get_uint64() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        throw ConversionError("whole number out of range");
      return static_cast<std::int64_t>(v.get_uint64());
    case json::kind::double_: {
      // Cut toward zero: 2.9 gives 2 and -2.9 gives -2.
      double d = std::trunc(v.get_double());
      // 2^63 itself does not fit; every smaller integral double does.
      if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        throw ConversionError("not a whole number");
      return static_cast<std::int64_t>(d);
    }
    case json::kind::string: {
      std::string_view s = trim_whitespace(v.get_string());
      bool negative = false;
      if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
      }
      if (s.empty() || skip_digits(s, 0) != s.size()) throw ConversionError("not a whole number");
      // Parse the magnitude unsigned so that the most negative value fits.
      std::uint64_t mag = 0;
      auto r = std::from_chars(s.data(), s.data() + s.size(), mag);
      constexpr auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
      // "-9223372036854775808" has magnitude limit + 1 and is allowed only because of its minus
      // sign. The same digits without a sign are out of range.
      if (r.ec != std::errc() || mag > limit + (negative ? 1 : 0))
        throw ConversionError("whole number out of range");
      // 0 - mag is computed unsigned and wraps modulo 2^64, so the conversion to int64 gives -mag,
      // including the most negative value.
      return negative ? static_cast<std::int64_t>(0 - mag) : static_cast<std::int64_t>(mag);
    }
    default:
      throw ConversionError("not a whole number");
  }
}

bool is_amount(const json::value& v) {
  if (v.is_number()) return true;
  return v.is_string() && text_number(v.get_string()).has_value();
}

bool is_whole(const json::value& v) {
  if (v.is_bool() || v.is_null() || v.is_array() || v.is_object()) return false;
  // Unlike to_whole, this refuses a double with a fraction such as 2.5, and it refuses booleans
  // too.
  if (v.is_double() && v.get_double() != std::trunc(v.get_double())) return false;
  try {
    // Only whether conversion throws matters here; for example, 1e19 fails as out of range.
    to_whole(v);
    return true;
  } catch (const ConversionError&) {
    return false;
  }
}

double round2(double x) {
  if (!std::isfinite(x)) return x;
  // to_chars with a precision rounds the exact binary value correctly.
  char buf[400];
  // 2.675 is held as 2.67499999..., so it rounds to 2.67, not 2.68. The 400 bytes hold the widest
  // finite double in fixed form with two decimals.
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 2);
  double out = 0.0;
  std::from_chars(buf, r.ptr, out);
  return out;
}

double floor0(double x) {
  // NaN is not greater than 0.0, so it also gives 0.0.
  return x > 0.0 ? x : 0.0;
}
