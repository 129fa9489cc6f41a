#include "model/texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/test_service.h"

namespace {

// A value shown inside a display text and the same value used as a map key:
// texts stay as they are (no quotes, no escapes), other single values take
// their compact answer form, and only a key refuses arrays and objects.
TEST(Texts, DisplayAndKeyFormsOfEachKindOfValue) {
  struct Case {
    const char* json;
    const char* display;
    std::optional<std::string> key;  // nothing: the key fails the request
  };
  const Case cases[] = {
      {R"("Food")", "Food", "Food"},
      {R"("")", "", ""},
      {R"("say \"hi\"\\n")", "say \"hi\"\\n", "say \"hi\"\\n"},
      {R"("\u00a3 \u2192")", "\xC2\xA3 \xE2\x86\x92", "\xC2\xA3 \xE2\x86\x92"},
      {"5", "5", "5"},
      {"-3", "-3", "-3"},
      {"1.5", "1.5", "1.5"},
      {"1e300", "1e+300", "1e+300"},
      {"18446744073709551615", "18446744073709551615", "18446744073709551615"},
      {"true", "true", "true"},
      {"false", "false", "false"},
      {"null", "null", "null"},
      {"[1, \"a\"]", "[1,\"a\"]", std::nullopt},
      {"{\"b\": 1, \"a\": [2]}", "{\"a\":[2],\"b\":1}", std::nullopt},
      {"[]", "[]", std::nullopt},
  };
  for (const Case& c : cases) {
    json::value v = J(c.json);
    EXPECT_EQ(display_text(v), c.display) << c.json;
    if (c.key)
      EXPECT_EQ(key_text(v), *c.key) << c.json;
    else
      EXPECT_ANY_THROW(key_text(v)) << c.json;
  }
}

}  // namespace
