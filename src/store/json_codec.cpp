#include "store/json_codec.h"

#include <algorithm>
#include <array>
#include <boost/json/basic_parser_impl.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "store/values.h"

namespace {

// An output buffer without per-character capacity bookkeeping of std::string.
// With a sink, it hands on its contents whenever it fills instead of growing.
class Out {
 public:
  explicit Out(std::size_t size_hint, const TextSink* sink = nullptr) : sink_(sink) {
    buf_.resize(std::max<std::size_t>(size_hint, 256));
    p_ = buf_.data();
    end_ = p_ + buf_.size();
  }
  void push_back(char c) {
    room(1);
    *p_++ = c;
  }
  void append(const char* s, std::size_t n) {
    room(n);
    std::memcpy(p_, s, n);
    p_ += n;
  }
  void append(std::string_view s) { append(s.data(), s.size()); }
  // Room for n more characters, written through the pointer and then committed.
  char* reserve(std::size_t n) {
    room(n);
    return p_;
  }
  void commit(char* end) { p_ = end; }
  void append(std::size_t n, char c) {
    room(n);
    std::memset(p_, c, n);
    p_ += n;
  }
  std::string take() && {
    buf_.resize(static_cast<std::size_t>(p_ - buf_.data()));
    return std::move(buf_);
  }
  void flush() {
    (*sink_)(std::string_view(buf_.data(), static_cast<std::size_t>(p_ - buf_.data())));
    p_ = buf_.data();
  }

 private:
  void room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) < n) [[unlikely]]
      grow(n);
  }
  [[gnu::noinline]] void grow(std::size_t n) {
    if (sink_) {
      flush();
      if (static_cast<std::size_t>(end_ - p_) >= n) return;
    }
    auto used = static_cast<std::size_t>(p_ - buf_.data());
    buf_.resize(std::max(buf_.size() * 2, used + n));
    p_ = buf_.data() + used;
    end_ = buf_.data() + buf_.size();
  }
  const TextSink* sink_;
  std::string buf_;
  char* p_;
  char* end_;
};

const char HEX[] = "0123456789abcdef";

// Bytes that cannot be copied as they are: controls, DEL, non-ASCII, quote, backslash.
constexpr auto ESCAPED = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = c < 0x20 || c >= 0x7F || c == '"' || c == '\\';
  return t;
}();

char* put_u_escape(char* p, unsigned unit) {
  p[0] = '\\';
  p[1] = 'u';
  p[2] = HEX[(unit >> 12) & 0xF];
  p[3] = HEX[(unit >> 8) & 0xF];
  p[4] = HEX[(unit >> 4) & 0xF];
  p[5] = HEX[unit & 0xF];
  return p + 6;
}

// Writes s escaped, without quotes, at p; gives the end. Each input byte takes
// at most six output characters.
// Where the run of bytes from s[i] that need no escape ends. Eight bytes are
// tested at a time while none of them can need one: texts are mostly plain.
std::size_t plain_run_end(std::string_view s, std::size_t i) {
  constexpr std::uint64_t ONES = 0x0101010101010101ULL, HIGH = 0x8080808080808080ULL;
  // High bit set in each byte of w that is below n (n at most 0x80); exact as
  // to whether any byte is.
  auto below = [](std::uint64_t w, std::uint64_t n) { return (w - ONES * n) & ~w & HIGH; };
  auto equal = [&](std::uint64_t w, std::uint64_t c) { return below(w ^ (ONES * c), 1); };
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if ((w & HIGH) | below(w, 0x20) | equal(w, '"') | equal(w, '\\') | equal(w, 0x7F)) break;
  }
  while (i < s.size() && !ESCAPED[static_cast<unsigned char>(s[i])]) ++i;
  return i;
}

char* put_escaped(char* p, std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    // Copy the longest run that needs no escape in one go.
    std::size_t run = plain_run_end(s, i);
    std::memcpy(p, s.data() + i, run - i);
    p += run - i;
    i = run;
    if (i == s.size()) break;
    auto c = static_cast<unsigned char>(s[i]);
    char short_form = c == '"'    ? '"'
                      : c == '\\' ? '\\'
                      : c == '\b' ? 'b'
                      : c == '\f' ? 'f'
                      : c == '\n' ? 'n'
                      : c == '\r' ? 'r'
                      : c == '\t' ? 't'
                                  : 0;
    if (short_form) {
      *p++ = '\\';
      *p++ = short_form;
      ++i;
    } else if (c < 0x80) {
      p = put_u_escape(p, c);
      ++i;
    } else {
      // Texts from the parser are always valid; this only guards other sources.
      unsigned cp = decode_utf8(s, i).value_or(0xFFFD);
      if (cp > 0xFFFF) {
        cp -= 0x10000;
        p = put_u_escape(p, 0xD800 + (cp >> 10));
        p = put_u_escape(p, 0xDC00 + (cp & 0x3FF));
      } else {
        p = put_u_escape(p, cp);
      }
    }
  }
  return p;
}

void append_string(Out& out, std::string_view s) {
  // Long texts go in pieces, each ending on a character boundary, so that the
  // room reserved for the worst case stays small.
  constexpr std::size_t PIECE = 8192;
  char* p = out.reserve(std::min(s.size(), PIECE) * 6 + 2);
  *p++ = '"';
  while (s.size() > PIECE) {
    std::size_t cut = PIECE;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    if (cut == 0) cut = PIECE;
    out.commit(put_escaped(p, s.substr(0, cut)));
    s.remove_prefix(cut);
    p = out.reserve(std::min(s.size(), PIECE) * 6 + 1);
  }
  p = put_escaped(p, s);
  *p++ = '"';
  out.commit(p);
}

void append_double_to(Out& out, double d);

template <class Int>
void append_int(Out& out, Int n) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void append_scalar(Out& out, const json::value& v) {
  switch (v.kind()) {
    case json::kind::null:
      out.append("null");
      break;
    case json::kind::bool_:
      out.append(v.get_bool() ? "true" : "false");
      break;
    case json::kind::int64:
      append_int(out, v.get_int64());
      break;
    case json::kind::uint64:
      append_int(out, v.get_uint64());
      break;
    case json::kind::double_:
      append_double_to(out, v.get_double());
      break;
    case json::kind::string:
      append_string(out, v.get_string());
      break;
    default:
      break;
  }
}

void append_indent(Out& out, std::size_t depth) {
  static const std::string line_start = "\n" + std::string(512, ' ');
  if (depth * 2 < line_start.size()) return out.append(line_start.data(), 1 + depth * 2);
  out.push_back('\n');
  out.append(depth * 2, ' ');
}

// depth is the number of containers around v; a container of v's own is one
// level more, refused past max_depth.
void write_pretty(Out& out, const json::value& v, std::size_t depth, std::size_t max_depth) {
  if ((v.is_object() || v.is_array()) && depth >= max_depth) [[unlikely]]
    throw UnwritableValue("the value nests deeper than " + std::to_string(max_depth) + " levels");
  if (v.is_object()) {
    const auto& o = v.get_object();
    if (o.empty()) {
      out.append("{}");
      return;
    }
    out.push_back('{');
    bool first = true;
    for (const auto& kv : o) {
      if (!first) out.push_back(',');
      first = false;
      append_indent(out, depth + 1);
      append_string(out, kv.key());
      out.append(": ");
      write_pretty(out, kv.value(), depth + 1, max_depth);
    }
    append_indent(out, depth);
    out.push_back('}');
  } else if (v.is_array()) {
    const auto& a = v.get_array();
    if (a.empty()) {
      out.append("[]");
      return;
    }
    out.push_back('[');
    bool first = true;
    for (const auto& e : a) {
      if (!first) out.push_back(',');
      first = false;
      append_indent(out, depth + 1);
      write_pretty(out, e, depth + 1, max_depth);
    }
    append_indent(out, depth);
    out.push_back(']');
  } else {
    append_scalar(out, v);
  }
}

// The compact form, with every object's keys sorted by code point, or in
// stored order.
void write_compact(Out& out, const json::value& v, bool sorted) {
  if (v.is_object()) {
    const auto& o = v.get_object();
    std::vector<const json::key_value_pair*> members;
    members.reserve(o.size());
    for (const auto& kv : o) members.push_back(&kv);
    // UTF-8 byte order is code point order.
    if (sorted)
      std::sort(members.begin(), members.end(), [](auto* a, auto* b) { return a->key() < b->key(); });
    out.push_back('{');
    bool first = true;
    for (const auto* kv : members) {
      if (!first) out.push_back(',');
      first = false;
      append_string(out, kv->key());
      out.push_back(':');
      write_compact(out, kv->value(), sorted);
    }
    out.push_back('}');
  } else if (v.is_array()) {
    out.push_back('[');
    bool first = true;
    for (const auto& e : v.get_array()) {
      if (!first) out.push_back(',');
      first = false;
      write_compact(out, e, sorted);
    }
    out.push_back(']');
  } else {
    append_scalar(out, v);
  }
}

void append_double_to(Out& out, double d) {
  // A null would read back as another value.
  if (!std::isfinite(d)) [[unlikely]]
    throw UnwritableValue("a number that is not finite has no JSON form");
  // Shortest round-trip digits in scientific form, then laid out by exponent.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string_view sci(buf, r.ptr - buf);
  std::size_t e_pos = sci.find('e');
  std::string_view mant = sci.substr(0, e_pos);
  int exp10 = 0;
  std::string_view exp_text = sci.substr(e_pos + 1);
  if (exp_text[0] == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exp10);

  bool negative = mant[0] == '-';
  if (negative) mant.remove_prefix(1);
  char digit_buf[32];
  std::size_t n = 0;
  for (char c : mant)
    if (c != '.') digit_buf[n++] = c;
  while (n > 1 && digit_buf[n - 1] == '0') --n;
  std::string_view digits(digit_buf, n);

  if (negative) out.push_back('-');
  if (exp10 < -4 || exp10 >= 16) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits.substr(1));
    }
    out.push_back('e');
    out.push_back(exp10 < 0 ? '-' : '+');
    int mag = exp10 < 0 ? -exp10 : exp10;
    if (mag < 10) out.push_back('0');
    append_int(out, mag);
  } else if (exp10 < 0) {
    out.append("0.");
    out.append(static_cast<std::size_t>(-exp10 - 1), '0');
    out.append(digits);
  } else {
    auto int_len = static_cast<std::size_t>(exp10) + 1;
    if (digits.size() <= int_len) {
      out.append(digits);
      out.append(int_len - digits.size(), '0');
      out.append(".0");
    } else {
      out.append(digits.substr(0, int_len));
      out.push_back('.');
      out.append(digits.substr(int_len));
    }
  }
}

// The decimal exponent of a number text's leading significant digit (1e3 and
// 1234.5 give 3, 0.05 gives -2); 0 when the text has no such digit.
long long leading_exponent(std::string_view text) {
  std::size_t e_pos = text.find_first_of("eE");
  std::string_view significand = text.substr(0, e_pos);
  long long exponent = 0;
  if (e_pos != std::string_view::npos) {
    std::string_view e = text.substr(e_pos + 1);
    bool negative = !e.empty() && e[0] == '-';
    if (!e.empty() && (e[0] == '-' || e[0] == '+')) e.remove_prefix(1);
    for (char c : e) exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
    if (negative) exponent = -exponent;
  }
  std::size_t point = significand.find('.');
  if (point == std::string_view::npos) point = significand.size();
  std::size_t first = significand.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  auto digit_place = static_cast<long long>(point) - static_cast<long long>(first);
  return exponent + (first < point ? digit_place - 1 : digit_place);
}

// Whether Boost.JSON 1.81's own value for a number text is the nearest double.
// It takes the digits as a whole number and divides it once by a power of ten;
// where both are held exactly (at most 15 digits, a point and no exponent)
// that single rounding is the correct one. Such texts are at most 16
// characters long besides the sign, and whole numbers that reach the parser's
// double case are longer, so no exponent means a point here.
bool library_double_is_nearest(std::string_view text) {
  std::size_t n = text.size();
  if (n - (text[0] == '-') > 16) return false;
  // 'e' or 'E' in any byte, looked for in two overlapping words that cover the
  // text (every number is hit, so this is worth avoiding a loop for).
  auto has_e = [](auto word) {
    using Word = decltype(word);
    constexpr Word ones = static_cast<Word>(0x0101010101010101ULL);
    Word v = (word | static_cast<Word>(ones * 0x20)) ^ static_cast<Word>(ones * 'e');
    return ((v - ones) & ~v & static_cast<Word>(ones * 0x80)) != 0;
  };
  auto load = [&](std::size_t at, auto word) {
    std::memcpy(&word, text.data() + at, sizeof word);
    return word;
  };
  if (n >= 8) return !has_e(load(0, std::uint64_t{})) && !has_e(load(n - 8, std::uint64_t{}));
  if (n >= 4) return !has_e(load(0, std::uint32_t{})) && !has_e(load(n - 4, std::uint32_t{}));
  return std::none_of(text.begin(), text.end(), [](char c) { return (c | 0x20) == 'e'; });
}

// The double nearest to a JSON number text with a fraction or an exponent,
// correctly rounded (ties to even), below the range of doubles the zero of its
// sign. False for a text beyond the range of doubles, and for one with neither
// a fraction nor an exponent: a whole number that did not fit in 64 bits. Both
// are refused rather than silently stored as another value, unless
// beyond_as_infinity asks for the infinity of the sign in the first case.
[[gnu::noinline]] bool read_double(std::string_view text, double& out, bool beyond_as_infinity) {
  if (std::none_of(text.begin(), text.end(), [](char c) { return c == '.' || (c | 0x20) == 'e'; }))
    return false;
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (err == std::errc::result_out_of_range) {
    if (leading_exponent(text) > 0) {
      if (!beyond_as_infinity) return false;
      out = text[0] == '-' ? -std::numeric_limits<double>::infinity()
                           : std::numeric_limits<double>::infinity();
      return true;
    }
    out = text[0] == '-' ? -0.0 : 0.0;
    return true;
  }
  return err == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// Rewrites, as a text streams through, each number's exponent of more than
// nine significant digits (which the parser cannot hold in its int) as
// 999999999 of the same sign, and drops an exponent's leading zeros. The
// double is the same for any text shorter than a gigabyte: the exponent of
// the leading digit is the written one give or take the text's length, so it
// stays far beyond the range of doubles either way (or the number is zero).
class ExponentRewriter {
 public:
  // Appends the rewritten piece to out; an exponent may be held back until
  // its end arrives.
  void feed(std::string_view piece, std::string& out) {
    std::size_t i = 0;
    while (i < piece.size()) {
      char c = piece[i];
      bool digit = c >= '0' && c <= '9';
      switch (state_) {
        case State::Outside:
          if (c == '"') state_ = State::String;
          if (c == '-' || digit) state_ = State::Number;
          break;
        case State::String:
          if (c == '\\') state_ = State::Escape;
          if (c == '"') state_ = State::Outside;
          break;
        case State::Escape:
          state_ = State::String;
          break;
        case State::Number:
          if (c == 'e' || c == 'E') {
            state_ = State::ExponentSign;
          } else if (!digit && c != '.') {
            state_ = State::Outside;
            continue;  // the character after the number, read again outside it
          }
          break;
        case State::ExponentSign:
          state_ = State::Exponent;
          if (c == '+' || c == '-') break;
          continue;
        case State::Exponent:
          if (digit) {
            seen_digit_ = true;
            if (c != '0' || significant_ > 0) ++significant_;
            if (significant_ > 0 && significant_ <= 9) digits_[significant_ - 1] = c;
            ++i;
            continue;
          }
          end_exponent(out);
          continue;
      }
      out.push_back(c);
      ++i;
    }
  }
  void finish(std::string& out) {
    if (state_ == State::Exponent) end_exponent(out);
  }

 private:
  enum class State { Outside, String, Escape, Number, ExponentSign, Exponent };
  void end_exponent(std::string& out) {
    if (significant_ > 9)
      out.append("999999999");
    else if (significant_ > 0)
      out.append(digits_, significant_);
    else if (seen_digit_)
      out.push_back('0');
    state_ = State::Outside;
    significant_ = 0;
    seen_digit_ = false;
  }
  State state_ = State::Outside;
  std::size_t significant_ = 0;
  bool seen_digit_ = false;
  char digits_[9] = {};
};

// Builds the value tree for basic_parser, as Boost.JSON's own parser does
// (value_stack: a repeated key keeps its first place and its last value), but
// reads doubles from their text: the library's own conversion is not always
// the nearest double (225.82999999999998 came back as 225.83).
class DocumentBuilder {
 public:
  static constexpr std::size_t max_object_size = json::object::max_size();
  static constexpr std::size_t max_array_size = json::array::max_size();
  static constexpr std::size_t max_key_size = json::string::max_size();
  static constexpr std::size_t max_string_size = json::string::max_size();

  DocumentBuilder(json::storage_ptr sp, unsigned char* temp, std::size_t size)
      : stack(std::move(sp), temp, size) {}

  json::value_stack stack;
  bool beyond_as_infinity = false;
  bool saw_infinity = false;

  bool on_document_begin(json::error_code&) { return true; }
  bool on_document_end(json::error_code&) { return true; }
  bool on_object_begin(json::error_code&) { return true; }
  bool on_object_end(std::size_t n, json::error_code&) {
    stack.push_object(n);
    return true;
  }
  bool on_array_begin(json::error_code&) { return true; }
  bool on_array_end(std::size_t n, json::error_code&) {
    stack.push_array(n);
    return true;
  }
  bool on_key_part(json::string_view s, std::size_t, json::error_code&) {
    stack.push_chars(s);
    return true;
  }
  bool on_key(json::string_view s, std::size_t, json::error_code&) {
    stack.push_key(s);
    return true;
  }
  bool on_string_part(json::string_view s, std::size_t, json::error_code&) {
    stack.push_chars(s);
    return true;
  }
  bool on_string(json::string_view s, std::size_t, json::error_code&) {
    stack.push_string(s);
    return true;
  }
  // A number split across input buffers arrives in parts before its end.
  bool on_number_part(json::string_view s, json::error_code&) {
    number_.append(s.data(), s.size());
    return true;
  }
  bool on_int64(std::int64_t i, json::string_view, json::error_code&) {
    number_.clear();
    stack.push_int64(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, json::string_view, json::error_code&) {
    number_.clear();
    stack.push_uint64(u);
    return true;
  }
  bool on_double(double parsed, json::string_view s, json::error_code& ec) {
    std::string_view text(s.data(), s.size());
    if (number_.empty() && library_double_is_nearest(text)) [[likely]] {
      stack.push_double(parsed);
      return true;
    }
    if (!number_.empty()) {
      number_.append(text);
      text = number_;
    }
    double d = 0;
    bool ok = read_double(text, d, beyond_as_infinity);
    if (ok && !std::isfinite(d)) saw_infinity = true;
    number_.clear();
    if (!ok) {
      ec = json::error::token_overflow;
      return false;
    }
    stack.push_double(d);
    return true;
  }
  bool on_bool(bool b, json::error_code&) {
    stack.push_bool(b);
    return true;
  }
  bool on_null(json::error_code&) {
    stack.push_null();
    return true;
  }
  bool on_comment_part(json::string_view, json::error_code&) { return true; }
  bool on_comment(json::string_view, json::error_code&) { return true; }

 private:
  std::string number_;
};

}  // namespace

void append_double(std::string& out, double d) {
  Out tmp(32);
  append_double_to(tmp, d);
  out += std::move(tmp).take();
}

struct PieceParser::Impl {
  // The stack of partly built values starts in this buffer and moves to the
  // heap only for unusually wide or deep documents.
  unsigned char temp[8192];
  json::basic_parser<DocumentBuilder> parser;
  bool failed = false;
  bool long_exponent = false;
  std::optional<ExponentRewriter> rewriter;
  std::string rewritten;

  static json::parse_options options(std::size_t max_depth) {
    json::parse_options opts;
    opts.max_depth = max_depth;
    return opts;
  }
  Impl(json::storage_ptr storage, std::size_t max_depth, bool rewrite, bool beyond_as_infinity)
      : parser(options(max_depth), json::storage_ptr(), temp, sizeof temp) {
    parser.handler().stack.reset(std::move(storage));
    parser.handler().beyond_as_infinity = beyond_as_infinity;
    if (rewrite) rewriter.emplace();
  }

  bool write(std::string_view piece, bool more) {
    json::error_code ec;
    std::size_t used = parser.write_some(more, piece.data(), piece.size(), ec);
    // Input left over after a complete value is trailing data.
    if (ec || used < piece.size()) failed = true;
    if (ec == json::error::exponent_overflow) long_exponent = true;
    return !failed;
  }
};

PieceParser::PieceParser(json::storage_ptr storage, std::size_t max_depth,
                         bool rewrite_long_exponents, bool beyond_range_as_infinity)
    : impl_(std::make_unique<Impl>(std::move(storage), max_depth, rewrite_long_exponents,
                                   beyond_range_as_infinity)) {}

PieceParser::~PieceParser() = default;

bool PieceParser::write(std::string_view piece) {
  if (impl_->failed) return false;
  if (impl_->rewriter) {
    impl_->rewritten.clear();
    impl_->rewriter->feed(piece, impl_->rewritten);
    piece = impl_->rewritten;
  }
  return impl_->write(piece, true);
}

std::optional<json::value> PieceParser::finish() {
  if (impl_->failed) return std::nullopt;
  std::string_view rest;
  if (impl_->rewriter) {
    impl_->rewritten.clear();
    impl_->rewriter->finish(impl_->rewritten);
    rest = impl_->rewritten;
  }
  if (!impl_->write(rest, false) || !impl_->parser.done()) return std::nullopt;
  return impl_->parser.handler().stack.release();
}

bool PieceParser::long_exponent() const {
  return impl_->long_exponent;
}

bool PieceParser::saw_infinity() const {
  return impl_->parser.handler().saw_infinity;
}

std::optional<json::value> parse_json(std::string_view text, json::storage_ptr storage,
                                      std::size_t max_depth) {
  for (bool rewrite : {false, true}) {
    PieceParser parser(storage, max_depth, rewrite);
    if (parser.write(text))
      if (auto v = parser.finish()) return v;
    if (!parser.long_exponent()) break;
  }
  return std::nullopt;
}

std::optional<ParsedBody> parse_body(std::string_view text) {
  for (bool rewrite : {false, true}) {
    PieceParser parser({}, MAX_DOCUMENT_DEPTH, rewrite, true);
    if (parser.write(text))
      if (auto v = parser.finish()) return ParsedBody{std::move(*v), parser.saw_infinity()};
    if (!parser.long_exponent()) break;
  }
  return std::nullopt;
}

std::string write_file_form(const json::value& v, std::size_t size_hint) {
  Out out(size_hint + size_hint / 16 + 4096);
  write_pretty(out, v, 0, MAX_JSON_DEPTH);
  return std::move(out).take();
}

void write_file_form(const json::value& v, const TextSink& sink, std::size_t max_depth) {
  // Large pieces: each write to a file costs a system call, and the file is
  // written as fast as it is made. Small beside the document all the same.
  Out out(std::size_t{512} << 10, &sink);
  write_pretty(out, v, 0, max_depth);
  out.flush();
}

std::string write_answer_form(const json::value& v, std::size_t size_hint) {
  Out out(size_hint + 256);
  write_compact(out, v, true);
  out.push_back('\n');
  return std::move(out).take();
}

std::string write_stored_form(const json::value& v, std::size_t size_hint) {
  Out out(size_hint + 256);
  write_compact(out, v, false);
  out.push_back('\n');
  return std::move(out).take();
}
