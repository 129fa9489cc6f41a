#include "store/json_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_service.h"

namespace {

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
      {"1.7976931348623157e308", "1.7976931348623157e+308"},
      {"1e400", "null"}};
  for (const auto& [sent, written] : cases) {
    auto v = parse_json(sent);
    ASSERT_TRUE(v) << sent;
    std::string out;
    append_double(out, v->to_number<double>());
    EXPECT_EQ(out, written) << sent;
  }
}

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

TEST(Parse, RepeatedKeyKeepsFirstPlaceAndLastValue) {
  auto v = J(R"({"a": 1, "b": 2, "a": 3})");
  EXPECT_EQ(write_answer_form(v), "{\"a\":3,\"b\":2}\n");
  EXPECT_EQ(v.as_object().begin()->key(), "a");
}

TEST(Parse, KeepsWholeNumbersApartFromDoubles) {
  auto v = J(R"([9007199254740993, 18446744073709551615, -9223372036854775808, 2.0])");
  EXPECT_EQ(write_file_form(v),
            "[\n  9007199254740993,\n  18446744073709551615,\n  -9223372036854775808,\n  2.0\n]");
}

TEST(Parse, RefusesWhatIsNotOneValidUtf8JsonValue) {
  for (std::string bad : {"", "{", "{\"a\": 1,}", "{} {}", "[\"\\ud800\"]", "\"\xff\xfe\"", "nan"})
    EXPECT_FALSE(parse_json(bad)) << bad;
}

TEST(Parse, DeepDocumentsRoundTripAndHostileNestingIsRefused) {
  std::string deep = std::string(500, '[') + std::string(500, ']');
  auto v = parse_json(deep);
  ASSERT_TRUE(v);
  EXPECT_EQ(write_answer_form(*v), deep + "\n");
  EXPECT_FALSE(write_file_form(*v).empty());
  std::string hostile = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_FALSE(parse_json(hostile));
}

}  // namespace
