/*
 * Checks the JSON codec: the file form (indented two spaces, keys in document order), the compact
 * answer form (keys sorted, ending in a newline), and the parsers `parse_json`, `PieceParser`
 * (text fed in pieces) and `parse_body` (which reads out-of-range numbers as infinities and flags
 * them). Written text is compared byte for byte, and doubles bit for bit through `std::bit_cast`,
 * so -0.0 and 0.0 count as different. One test runs python3 to get the expected doubles and the
 * expected `json.dumps` text. The limits `MAX_DOCUMENT_DEPTH` and `MAX_JSON_DEPTH` bound nesting
 * both when parsing and when writing.
 */
#include "store/json_codec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "scratch.h"
#include "support/files.h"
#include "support/test_service.h"

namespace {

// Each pair is the parsed text and what `append_double` writes. A whole value keeps a fraction (12
// becomes "12.0"). 1e15 stays positional while 1e16 becomes "1e+16". Below 1e-4 the exponent form
// takes over, with at least two exponent digits ("1e-05").
TEST(FileForm, WritesDoublesInShortestRoundTripFormWithAFractionOrAnExponent) {
  const std::pair<const char*, const char*> cases[] = {
      {"12.5", "12.5"},
      {"12", "12.0"},
      {"0", "0.0"},
      {"-0.0", "-0.0"},
      {"1e16", "1e+16"},
      {"-1e16", "-1e+16"},
      {"9999999999999998", "9999999999999998.0"},
      {"1e15", "1000000000000000.0"},
      {"0.00001", "1e-05"},
      {"0.0001", "0.0001"},
      {"0.00009999", "9.999e-05"},
      {"0.30000000000000004", "0.30000000000000004"},
      {"123456.789", "123456.789"},
      {"-2.5e-7", "-2.5e-07"},
      {"1.5e300", "1.5e+300"},
      {"5e-324", "5e-324"},
      {"1.7976931348623157e308", "1.7976931348623157e+308"}};
  // `parse_json` returns an optional-like value, so a refusal shows as false and the assertion
  // stops this case.
  for (const auto& [sent, written] : cases) {
    auto v = parse_json(sent);
    ASSERT_TRUE(v) << sent;
    std::string out;
    append_double(out, v->to_number<double>());
    EXPECT_EQ(out, written) << sent;
  }
}

// JSON has no form for them, and a null would read back as another number.
TEST(FileForm, NumbersThatAreNotFiniteAreRefusedInBothForms) {
  // `HUGE_VAL` is positive infinity. Each value is tried through all four writers, including the
  // streamed file form with a sink that drops every piece. The bad number sits second in an array
  // inside an object, so the check must reach nested values.
  for (double d : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
    json::value doc = json::object{{"a", json::array{1.5, d}}};
    std::string out;
    EXPECT_THROW(append_double(out, d), UnwritableValue) << d;
    EXPECT_THROW(write_file_form(doc), UnwritableValue) << d;
    EXPECT_THROW(write_file_form(doc, [](std::string_view) {}), UnwritableValue) << d;
    EXPECT_THROW(write_answer_form(doc), UnwritableValue) << d;
  }
}

// Nesting is bounded where it is written too, and within the bound the file
// form stays a small multiple of the compact text, however the indentation adds up.
TEST(FileForm, StreamedFormRefusesNestingPastItsLimitAndGrowsBoundedWithin) {
  // Wraps `inner` in levels-1 arrays, so the result is levels deep when `inner` is a container.
  // For example, nested(3, {}) is [[{}]].
  auto nested = [](std::size_t levels, const json::value& inner) {
    json::value v = inner;
    for (std::size_t i = 1; i < levels; ++i) v = json::array{std::move(v)};
    return v;
  };
  json::array zeros(10000, json::value(0));
  for (const json::value& inner : {json::value(json::array{}), json::value(json::object{}),
                                   json::value(json::object{{"k", 1}}), json::value(zeros)}) {
    std::string text;
    auto to_text = [&](std::string_view piece) { text.append(piece); };
    // Exactly at the limit the streamed writer succeeds, and the parser with the same limit gives
    // back an equal value.
    write_file_form(nested(MAX_DOCUMENT_DEPTH, inner), to_text, MAX_DOCUMENT_DEPTH);
    EXPECT_EQ(parse_json(text, {}, MAX_DOCUMENT_DEPTH), nested(MAX_DOCUMENT_DEPTH, inner));
    std::size_t compact = write_answer_form(nested(MAX_DOCUMENT_DEPTH, inner)).size();
    // With the 10000 zeros, every element sits at the deepest level. Any indentation that grew
    // with depth on each line would be multiplied by ten thousand and break this ratio to the
    // compact text.
    EXPECT_LT(text.size(), compact * 70) << text.size() << " from " << compact;
    // One level past the limit throws instead of writing.
    EXPECT_THROW(
        write_file_form(nested(MAX_DOCUMENT_DEPTH + 1, inner), to_text, MAX_DOCUMENT_DEPTH),
        UnwritableValue);
  }
}

// Keys stay in the order given (b, a, c). 2.0 keeps its fraction, empty containers are written as
// {} and [] on their own line, and the file form has no trailing newline.
TEST(FileForm, LayoutIndentsTwoSpacesKeepsOrderAndWritesEmptiesInPlace) {
  auto v = J(R"({"b": 1, "a": [1, 2.0, {}, [], {"x": null}], "c": {"t": true, "f": false}})");
  EXPECT_EQ(
      write_file_form(v),
      "{\n  \"b\": 1,\n  \"a\": [\n    1,\n    2.0,\n    {},\n    [],\n    {\n      \"x\": null\n"
      "    }\n  ],\n  \"c\": {\n    \"t\": true,\n    \"f\": false\n  }\n}");
}

TEST(FileForm, EscapesEverythingOutsidePrintableAscii) {
  const std::pair<const char*, const char*> cases[] = {
      {R"("quote \" backslash \\ slash / end")", R"("quote \" backslash \\ slash / end")"},
      {R"("\b\f\n\r\t")", R"("\b\f\n\r\t")"},
      {R"("\u0000\u0001\u001f\u007f")", R"("\u0000\u0001\u001f\u007f")"},
      {"\"\xC2\xA3 \xE2\x86\x92 \xE2\x80\x94\"", R"("\u00a3 \u2192 \u2014")"},
      {"\"\xEF\xBB\xBF\xEF\xBF\xBF\"", R"("\ufeff\uffff")"},
      {"\"\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF\"", R"("\ud83d\ude00 \udbff\udfff")"},
  };
  for (const auto& [in, out] : cases) {
    auto v = parse_json(in);
    ASSERT_TRUE(v) << in;
    EXPECT_EQ(write_file_form(*v), out);
    EXPECT_EQ(write_answer_form(*v), std::string(out) + "\n");
  }
}

// 40000 entries make the writer hand over more than one piece. The pieces joined must equal the
// single-string result.
TEST(FileForm, StreamedInPiecesGivesTheSameText) {
  json::array big;
  for (int i = 0; i < 40000; ++i)
    big.push_back(
        json::object{{"name", "entry \xE2\x86\x92 " + std::to_string(i)}, {"amount", i * 0.25}});
  std::string streamed;
  int pieces = 0;
  write_file_form(big, [&](std::string_view piece) {
    streamed.append(piece);
    ++pieces;
  });
  EXPECT_GT(pieces, 1);
  EXPECT_EQ(streamed, write_file_form(big));
}

TEST(AnswerForm, CompactWithKeysSortedByCodePointAtEveryDepth) {
  auto v =
      J("{\"b\": {\"z\": 1, \"\xF0\x9F\x98\x80\": 2, \"\xEF\xBF\xBF\": 3, \"a\": [{\"y\": 1, "
        "\"x\": 2}]}, \"a\": 0.5}");
  EXPECT_EQ(
      write_answer_form(v),
      "{\"a\":0.5,\"b\":{\"a\":[{\"x\":2,\"y\":1}],\"z\":1,\"\\uffff\":3,\"\\ud83d\\ude00\":2}}\n");
}

// A repeated key takes the last value but stays where it first appeared.
TEST(Parse, RepeatedKeyKeepsFirstPlaceAndLastValue) {
  auto v = J(R"({"a": 1, "b": 2, "a": 3})");
  EXPECT_EQ(write_answer_form(v), "{\"a\":3,\"b\":2}\n");
  EXPECT_EQ(v.as_object().begin()->key(), "a");
}

// Integers are kept exact beyond double precision, such as 2^53+1 = 9007199254740993, the largest
// unsigned 64-bit value and the smallest signed one. The integer "-0" is written as 0, while the
// double -0.0 keeps its sign.
TEST(Parse, KeepsWholeNumbersApartFromDoubles) {
  auto v = J(R"([9007199254740993, 18446744073709551615, -9223372036854775808, 2.0, -0, -0.0])");
  EXPECT_EQ(
      write_file_form(v),
      "[\n  9007199254740993,\n  18446744073709551615,\n  -9223372036854775808,\n  2.0,\n  0,\n"
      "  -0.0\n]");
}

// 2^64 and -2^63-1 are refused, even when nested. A negative value is refused once it passes the
// signed range, even if its magnitude would fit unsigned.
TEST(Parse, RefusesWholeNumbersBeyondTheSixtyFourBitRanges) {
  for (std::string bad : {"18446744073709551616", "-9223372036854775809",
                          "[1, 100000000000000000000]", "{\"a\": {\"b\": -18446744073709551615}}"})
    EXPECT_FALSE(parse_json(bad)) << bad;
  // With a fraction or an exponent the same digits are a double.
  for (std::string good : {"18446744073709551616.0", "-9223372036854775809e0", "1e20"})
    EXPECT_TRUE(parse_json(good)) << good;
}

// Writes a Python script that gives number texts with the bits of the double
// that Python's float() makes of each ("text hexbits" lines), and writes the
// finite ones as json.dumps(indent=2) to the file named by its argument.
const char* const NUMBER_TABLE_SCRIPT = R"PY(
import json, math, random, struct, sys
from decimal import Decimal, getcontext

getcontext().prec = 1200  # the exact midpoint of two doubles has up to 767 digits
rng = random.Random(20240611)
texts = ["225.82999999999998", "0.1", "0.30000000000000004", "1e23", "9007199254740993.0",
         "1e400", "-1e400", "1e-400", "-1e-400", "0e500", "-0.0", "0.0",
         "4.9406564584124654e-324", "2.4703282292062327e-324", "2.4703282292062328e-324",
         "2.2250738585072011e-308", "2.2250738585072014e-308", "1.7976931348623157e308",
         "1.7976931348623158e308", "1.7976931348623159e308", "123456789012345678901234567890.5"]
for _ in range(40000):
    n = rng.choice((15, 16, 17))
    digits = str(rng.randrange(10 ** (n - 1), 10 ** n))
    form = rng.randrange(4)
    if form == 3:  # few digits and an exponent: short texts
        digits = digits[: rng.randint(1, 7)]
        e = rng.randint(-330, 310)
        text = digits[0] + ("." + digits[1:] if len(digits) > 1 else "") + rng.choice("eE") + str(e)
    elif form == 0:  # scientific, over every exponent a double reaches
        e = rng.randint(-330, 310)
        plus = rng.choice(("", "+")) if e >= 0 else ""
        text = digits[0] + "." + digits[1:] + rng.choice("eE") + plus + str(e)
    elif form == 1:  # a point among the digits
        p = rng.randint(1, n - 1)
        text = digits[:p] + "." + digits[p:]
    else:  # a small fraction
        text = "0." + "0" * rng.randint(0, 12) + digits
    texts.append(rng.choice(("", "-")) + text)
# On and next to the midpoint between neighbouring doubles, where rounding decides.
for _ in range(3000):
    low = struct.unpack("<d", struct.pack("<Q", rng.randrange(1, 0x7FEFFFFFFFFFFFFF)))[0]
    mid = (Decimal(low) + Decimal(math.nextafter(low, math.inf))) / 2
    texts.append(format(mid, "e"))
    texts.append(format(mid, ".19e"))
    texts.append(format(mid, ".16e"))
for t in texts:
    print(t, struct.pack(">d", float(t)).hex())
with open(sys.argv[1], "w") as out:
    out.write(json.dumps([float(t) for t in texts if math.isfinite(float(t))], indent=2,
                         ensure_ascii=True))
)PY";

// The script prints "text hexbits" lines to the pipe and writes the `json.dumps` output of the
// finite values to dumps.json.
TEST(Parse, DoublesAreTheNearestToTheirTextAndWriteBackAsPythonDoes) {
  TempFolder tmp;
  write_text(tmp.path() / "table.py", NUMBER_TABLE_SCRIPT);
  std::string command = "python3 '" + (tmp.path() / "table.py").string() + "' '" +
                        (tmp.path() / "dumps.json").string() + "'";
  // The test depends on python3 being on the path, and a non-zero exit from the script fails it at
  // `pclose`.
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string table;
  char buf[65536];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) table.append(buf, n);
  ASSERT_EQ(pclose(pipe), 0) << "python3 is needed to compute the expected doubles";

  std::vector<std::string> texts;
  std::vector<std::uint64_t> want_bits;
  std::istringstream lines(table);
  std::string text, hex;
  // The hex is the big-endian byte order of the double, read as one 64-bit number, so it compares
  // directly with `bit_cast` of the parsed value.
  while (lines >> text >> hex) {
    texts.push_back(text);
    want_bits.push_back(std::stoull(hex, nullptr, 16));
  }
  ASSERT_GT(texts.size(), 40000u);

  // Beyond the range of doubles there is no value to store: refused.
  std::size_t refused = 0;
  // Texts that Python reads as infinity are each checked as refused and removed. `i` advances only
  // past kept texts, because `erase` shifts the rest down.
  for (std::size_t i = 0; i < texts.size();) {
    if (std::isfinite(std::bit_cast<double>(want_bits[i]))) {
      ++i;
      continue;
    }
    EXPECT_FALSE(parse_json("[0.5, " + texts[i] + "]")) << texts[i];
    texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(i));
    want_bits.erase(want_bits.begin() + static_cast<std::ptrdiff_t>(i));
    ++refused;
  }
  // The fixed texts 1e400, -1e400 and 1.7976931348623159e308 alone give three infinities; random
  // exponents up to 310 can add more.
  EXPECT_GE(refused, 3u);

  // All in one document, as they stand in a file.
  std::string doc = "[";
  // The comma is skipped only while `doc` is still just "[".
  for (const auto& t : texts) doc += (doc.size() > 1 ? ", " : "") + t;
  doc += "]";
  auto parsed = parse_json(doc);
  ASSERT_TRUE(parsed);
  const json::array& values = parsed->as_array();
  ASSERT_EQ(values.size(), texts.size());
  int wrong = 0;
  json::array finite;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_TRUE(values[i].is_double()) << texts[i];
    double d = values[i].get_double();
    // Only the first 20 mismatches are reported, but every one is counted in `wrong`.
    if (std::bit_cast<std::uint64_t>(d) != want_bits[i] && ++wrong <= 20)
      ADD_FAILURE() << texts[i] << " read as " << std::hexfloat << d << ", Python gives "
                    << std::bit_cast<double>(want_bits[i]);
    finite.push_back(d);
  }
  EXPECT_EQ(wrong, 0);
  // The finite values in file form must match `json.dumps(indent=2, ensure_ascii=True)` exactly.
  EXPECT_EQ(write_file_form(finite), read_text(tmp.path() / "dumps.json"));
}

// The parser keeps exponents in an int; a longer exponent still gives the
// number its value, and a number beyond the range of doubles has none.
TEST(Parse, NumbersReadCorrectlyRoundedWhateverTheirExponentsLength) {
  // The 500 zeros move the decimal point. "0." plus 500 zeros, then "1e+400", is 10^-501 × 10^400
  // = 1e-101. "1" plus 500 zeros with e-400 is 1e100.
  const std::string zeros(500, '0');
  const std::pair<std::string, double> values[] = {
      {"0e99999999999999999999", 0.0},
      {"-0e99999999999999999999", -0.0},
      {"0.0E+2147483648", 0.0},
      {"1e-2147483648", 0.0},
      {"-1e-99999999999999999999", -0.0},
      {"123.5e-2147483647", 0.0},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"2.4703282292062328e-324", std::numeric_limits<double>::denorm_min()},
      {"2.4703282292062327e-324", 0.0},
      {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
      {"2.2250738585072011e-308", 2.2250738585072011e-308},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"0." + zeros + "1e+400", 1e-101},
      {"0." + zeros + "1e+0000000000000000000000000000000000000000400", 1e-101},
      {"1" + zeros + "e-0000000000000000000000000000000000000000400", 1e100},
      {"1e000000000000000000000000000000000000000001", 10.0},
      {"0.000000000000000000001e+310", 1e289},
  };
  for (const auto& [text, want] : values) {
    // Alone, in a document beside a text that looks like one, and in pieces.
    const std::string doc = R"({"t": "1e99999999999\" 1e99999999999", "n": [)" + text + "]}";
    for (const std::string& whole : {text, doc}) {
      auto v = parse_json(whole);
      ASSERT_TRUE(v) << whole;
      const json::value& n = whole == text ? *v : v->at("n").at(0);
      ASSERT_TRUE(n.is_double()) << text;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(n.get_double()), std::bit_cast<std::uint64_t>(want))
          << text << " read as " << n.get_double();
      if (whole == doc) {
        EXPECT_EQ(v->at("t"), "1e99999999999\" 1e99999999999");
      }
    }
    // Without `rewrite`, a `PieceParser` may refuse a number whose exponent is too long for its
    // int, but then it must report `long_exponent()`. With `rewrite` every case must give the
    // expected bits.
    for (std::size_t piece : {1, 3, 7}) {
      for (bool rewrite : {false, true}) {
        PieceParser parser({}, MAX_JSON_DEPTH, rewrite);
        bool written = true;
        for (std::size_t at = 0; written && at < doc.size(); at += piece)
          written = parser.write(std::string_view(doc).substr(at, piece));
        std::optional<json::value> v = written ? parser.finish() : std::nullopt;
        // Refused only where the first reading asks for the second.
        if (!v) {
          EXPECT_FALSE(rewrite) << text;
          EXPECT_TRUE(parser.long_exponent()) << text;
          continue;
        }
        EXPECT_EQ(std::bit_cast<std::uint64_t>(v->at("n").at(0).get_double()),
                  std::bit_cast<std::uint64_t>(want))
            << text << " in pieces of " << piece;
      }
    }
  }
  // The last text is 1e500 × 1e-100 = 1e400. Each is refused by `parse_json`, alone or nested.
  for (const std::string& beyond : std::vector<std::string>{
           "1e400", "-1e400", "1.7976931348623159e308", "1E+99999999999", "-1e2147483648",
           "0.00000000000000000000001e+99999999999999999999999", "1" + zeros + "e-100"}) {
    EXPECT_FALSE(parse_json(beyond)) << beyond;
    EXPECT_FALSE(parse_json(R"({"a": [)" + beyond + "]}")) << beyond;
    // A body reads it as the infinity of its sign and says so.
    auto body = parse_body(R"({"a": [)" + beyond + "]}");
    ASSERT_TRUE(body) << beyond;
    EXPECT_TRUE(body->beyond_range) << beyond;
    double d = body->value.at("a").at(0).as_double();
    EXPECT_TRUE(std::isinf(d)) << beyond;
    EXPECT_EQ(d < 0, beyond[0] == '-') << beyond;
  }
  // Within the range a body is read as any text is, and says nothing.
  auto body = parse_body(R"({"a": [1e-400, 0e99999999999999999999, 1.5, 7]})");
  ASSERT_TRUE(body);
  EXPECT_FALSE(body->beyond_range);
  EXPECT_EQ(body->value, J("{\"a\": [0.0, 0.0, 1.5, 7]}"));
  // A whole number beyond 64 bits stays refused: no double near it is exact.
  EXPECT_FALSE(parse_body("[1" + zeros + "]"));
}

// Refused here: empty text, an unclosed object, a trailing comma, two values, a lone high
// surrogate escape, bytes that are not UTF-8, and the word nan.
TEST(Parse, RefusesWhatIsNotOneValidUtf8JsonValue) {
  for (std::string bad : {"", "{", "{\"a\": 1,}", "{} {}", "[\"\\ud800\"]", "\"\xff\xfe\"", "nan"})
    EXPECT_FALSE(parse_json(bad)) << bad;
}

// The file is parsed as it is read: any split of the text, inside a number,
// an escape or a multi-byte character included, gives what the whole gives.
TEST(Parse, TextInPiecesParsesAsTheWhole) {
  // Feeds the text in fixed-size slices. A false from `write` ends the attempt as a refusal, and
  // `finish` decides on the rest.
  auto in_pieces = [](const std::string& text, std::size_t piece) {
    PieceParser parser;
    for (std::size_t at = 0; at < text.size(); at += piece)
      if (!parser.write(std::string_view(text).substr(at, piece)))
        return std::optional<json::value>();
    return parser.finish();
  };
  const std::string good =
      R"({"amount": 225.82999999999998, "n": [1, -9223372036854775808, 1e23, 0.1],)"
      " \"t\": \"caf\xc3\xa9 \\u2192 \\ud83d\\ude00\", \"deep\": [[[{\"x\": null}]]]} ";
  // The reference is the text parsed whole, then written in file form. Results from pieces are
  // compared through that written text, so doubles and order must agree too.
  const std::string whole = write_file_form(*parse_json(good));
  for (std::size_t piece : {1, 2, 3, 7, 64}) {
    auto v = in_pieces(good, piece);
    ASSERT_TRUE(v) << piece;
    EXPECT_EQ(write_file_form(*v), whole) << piece;
  }
  for (std::string bad :
       {"", "{\"a\": 1", "{} {}", "\"\xff\xfe\"", "18446744073709551616", "[1] x"})
    for (std::size_t piece : {1, 2, 5})
      EXPECT_FALSE(in_pieces(bad, piece)) << bad << " in pieces of " << piece;
}

TEST(Parse, NestingUpToTheLimitRoundTripsAndDeeperIsRefused) {
  // For each limit, half the depth and the full depth must parse and write back unchanged. One
  // deeper, or 100000 deep, is refused.
  for (std::size_t limit : {MAX_DOCUMENT_DEPTH, MAX_JSON_DEPTH}) {
    for (std::size_t depth : {limit / 2, limit}) {
      std::string deep = std::string(depth, '[') + std::string(depth, ']');
      auto v = parse_json(deep, {}, limit);
      ASSERT_TRUE(v) << depth;
      EXPECT_EQ(write_answer_form(*v), deep + "\n");
      EXPECT_EQ(parse_json(write_file_form(*v), {}, limit), v) << depth;
    }
    for (std::size_t depth : {limit + 1, std::size_t{100000}}) {
      EXPECT_FALSE(parse_json(std::string(depth, '[') + std::string(depth, ']'), {}, limit))
          << depth;
      // Here the innermost level is an object: depth-1 arrays plus the object make depth levels in
      // all.
      EXPECT_FALSE(parse_json(
          std::string(depth - 1, '[') + "{\"a\": 1}" + std::string(depth - 1, ']'), {}, limit))
          << depth;
    }
  }
}

}  // namespace

namespace {

// Escapes are found wherever they stand, across any boundary of the scan.
TEST(Write, EscapesAtEveryPositionOfALongText) {
  // The space is a control case that must pass through unescaped.
  const std::pair<std::string, std::string> specials[] = {
      {"\"", "\\\""},      {"\\", "\\\\"},      {"\n", "\\n"},           {"\x01", "\\u0001"},
      {"\x1f", "\\u001f"}, {"\x7f", "\\u007f"}, {"\xC3\xA9", "\\u00e9"}, {" ", " "},
  };
  for (const auto& [raw, escaped] : specials) {
    for (std::size_t pos = 0; pos <= 20; ++pos) {
      SCOPED_TRACE(escaped + " at " + std::to_string(pos));
      // The text is always the special character plus 24 letters. Moving it from position 0 to 20
      // places it at every offset from the start.
      std::string text = std::string(pos, 'a') + raw + std::string(24 - pos, 'b');
      std::string want =
          "\"" + std::string(pos, 'a') + escaped + std::string(24 - pos, 'b') + "\"\n";
      EXPECT_EQ(write_answer_form(json::value(text)), want);
    }
  }
}

}  // namespace
