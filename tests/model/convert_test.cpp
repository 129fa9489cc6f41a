/*
 * Pins down the conversion helpers: fval reads a number or decimal text and falls back to zero,
 * to_whole reads a whole number or digit text and throws ConversionError otherwise, round2 rounds
 * to cents, floor0 clamps at zero, and the date helpers give fixed-width forms. Each table pairs
 * JSON text, parsed by J, with the expected result.
 */
#include "model/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/calendar.h"
#include "support/test_service.h"

namespace {

TEST(Fval, ReadsNumbersAndDecimalTextsAndGivesZeroForEverythingElse) {
  // Only a whole decimal text, optionally signed, padded with whitespace or carrying an exponent,
  // is read; any other character inside, such as a comma or inner space, gives 0.0, as do texts
  // out of double range like "1e400" and "1e-400"; true gives 1.0.
  const std::pair<const char*, double> cases[] = {
      {"12.5", 12.5},
      {"\"12.50\"", 12.5},
      {"\"12\"", 12.0},
      {"12", 12.0},
      {"\" 7 \"", 7.0},
      {"\"\\t7\\n\"", 7.0},
      {"\".5\"", 0.5},
      {"\"-.5\"", -0.5},
      {"\"+2.5\"", 2.5},
      {"\"5.\"", 5.0},
      {"\"1e3\"", 1000.0},
      {"\"1E3\"", 1000.0},
      {"\"2.5e-3\"", 0.0025},
      {"\"1e+2\"", 100.0},
      {"\"0012\"", 12.0},
      {"\"10.555\"", 10.555},
      {"\"1,234.50\"", 0.0},
      {"\"\\u00a35\"", 0.0},
      {"\"12abc\"", 0.0},
      {"\"0x10\"", 0.0},
      {"\"1 000\"", 0.0},
      {"\"1e\"", 0.0},
      {"\"e5\"", 0.0},
      {"\".\"", 0.0},
      {"\"--1\"", 0.0},
      {"\"\\u2014\"", 0.0},
      {"\"\"", 0.0},
      {"\"   \"", 0.0},
      {"\"inf\"", 0.0},
      {"\"Infinity\"", 0.0},
      {"\"nan\"", 0.0},
      {"\"1e400\"", 0.0},
      {"\"1e-400\"", 0.0},
      {"null", 0.0},
      {"true", 1.0},
      {"false", 0.0},
      {"[]", 0.0},
      {"[5]", 0.0},
      {"{}", 0.0},
      {"{\"a\": 5}", 0.0},
      {"18446744073709551615", 18446744073709551615.0},
  };
  for (const auto& [text, want] : cases) {
    double got = fval(J(text));
    EXPECT_EQ(got, want) << text;
    EXPECT_TRUE(std::isfinite(got)) << text;
  }
  // No text parses to these any more; a value built in memory still gives 0.
  for (double d : {HUGE_VAL, -HUGE_VAL, std::nan("")}) EXPECT_EQ(fval(json::value(d)), 0.0) << d;
}

TEST(ToWhole, CutsNumbersTowardZeroAndReadsDigitTexts) {
  // Numbers are cut toward zero (-2.9 gives -2); digit texts are read as integers, so
  // "9007199254740993", above 2^53, stays exact where a double would not.
  const std::pair<const char*, std::int64_t> cases[] = {
      {"15", 15},
      {"15.9", 15},
      {"-2.9", -2},
      {"-0.5", 0},
      {"2.0", 2},
      {"1e2", 100},
      {"true", 1},
      {"false", 0},
      {"\"3\"", 3},
      {"\"007\"", 7},
      {"\"-007\"", -7},
      {"\"+5\"", 5},
      {"\" 12 \"", 12},
      {"\"\\t12\\n\"", 12},
      {"\"-0\"", 0},
      {"1e18", 1000000000000000000},
      {"\"9007199254740993\"", 9007199254740993},
      {"9223372036854775807", 9223372036854775807},
      {"\"-9223372036854775808\"", INT64_MIN},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(to_whole(J(text)), want) << text;
}

TEST(ToWhole, FailsForEverythingThatIsNotAWholeNumber) {
  // Texts with a point or exponent fail even when whole ("3.0", "1e3"), as do values beyond the
  // int64 range, whether text or number.
  for (const char* text : {"null",
                           "\"3.0\"",
                           "\"1e3\"",
                           "\"\"",
                           "\"  \"",
                           "\"x\"",
                           "\"1 2\"",
                           "\"12a\"",
                           "\"0x10\"",
                           "\"+\"",
                           "\"-\"",
                           "\"1,000\"",
                           "[]",
                           "[1]",
                           "{}",
                           "{\"a\": 1}",
                           "18446744073709551615",
                           "\"9223372036854775808\"",
                           "1e19"})
    EXPECT_THROW(to_whole(J(text)), ConversionError) << text;
  for (double d : {HUGE_VAL, -HUGE_VAL, std::nan("")})
    EXPECT_THROW(to_whole(json::value(d)), ConversionError) << d;
}

TEST(Round2, RoundsTheExactValueWithTiesToEven) {
  // Cases follow the exact binary value: 0.125 and 0.375 are true ties and go to the even cent
  // (0.12, 0.38), while 2.675, 10.555 and -1.005 are stored slightly nearer zero and round that
  // way.
  const std::pair<double, double> cases[] = {
      {1.1 + 2.2, 3.3}, {0.125, 0.12},  {0.375, 0.38}, {2.675, 2.67}, {10.555, 10.55},
      {0.1 + 0.2, 0.3}, {-1.005, -1.0}, {1e16, 1e16},  {0.0, 0.0},    {123.456, 123.46},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(round2(in), want) << in;
}

TEST(Floor0, TakesTheLargerOfZeroAndTheValueAndDropsTheSignOfZero) {
  EXPECT_EQ(floor0(-5.0), 0.0);
  EXPECT_EQ(floor0(2.5), 2.5);
  // round2(-0.001) gives negative zero; floor0 must return +0.0, which EXPECT_EQ alone could not
  // tell apart.
  EXPECT_FALSE(std::signbit(floor0(round2(-0.001))));
}

TEST(DateForms, HaveTheirFixedShapes) {
  std::string day = today_day_form(), slash = today_slash_form(), stamp = now_timestamp_form();
  ASSERT_EQ(day.size(), 10u);
  EXPECT_EQ(day[4], '-');
  EXPECT_EQ(day[7], '-');
  ASSERT_EQ(slash.size(), 10u);
  // The slash form is DD/MM/YYYY: its first two characters are the day and its last four the year
  // of the dash form.
  EXPECT_EQ(slash.substr(0, 2), day.substr(8, 2));
  EXPECT_EQ(slash.substr(6), day.substr(0, 4));
  // With microseconds "YYYY-MM-DDTHH:MM:SS.ffffff", without them the point is left out.
  EXPECT_TRUE(stamp.size() == 26 || stamp.size() == 19) << stamp;
  EXPECT_EQ(stamp[10], 'T');
}

}  // namespace
