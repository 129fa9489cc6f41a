/*
 * Checks the truth rule of counts_as_true and the UTF-8 check of is_valid_utf8 on short sample
 * texts.
 */
#include "store/values.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_service.h"

namespace {

// Zero of either sign and an empty text, array or object count as false, while the text "false" or
// a container holding a zero counts as true.
TEST(CountsAsTrue, FalseOnlyForFalseNullZeroAndEmpties) {
  for (const char* text : {"false", "null", "0", "0.0", "-0.0", "\"\"", "[]", "{}"})
    EXPECT_FALSE(counts_as_true(J(text))) << text;
  for (const char* text : {"true", "1", "-1", "0.5", "\" \"", "\"false\"", "[0]", "{\"a\": 0}"})
    EXPECT_TRUE(counts_as_true(J(text))) << text;
}

TEST(Utf8, TellsValidTextFromInvalid) {
  EXPECT_TRUE(is_valid_utf8("plain \xC2\xA3 \xE2\x86\x92 \xF0\x9F\x98\x80"));
  for (std::string bad : {"\xff\xfe", "\xC0\xAF", "\xED\xA0\x80", "\xE2\x86", "\xF4\x90\x80\x80"})
    EXPECT_FALSE(is_valid_utf8(bad));
}

}  // namespace
