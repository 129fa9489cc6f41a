/*
 * Turns document values into the texts that records carry. Strings pass through as they are, and
 * any other value is written in the answer form. Arrays and objects are refused as map keys.
 */
#include "model/texts.h"

#include <stdexcept>

#include "store/json_codec.h"

std::string display_text(const json::value& v) {
  if (v.is_string()) return std::string(v.get_string());
  // Any value that is not a string, such as 1.5 or true, gets its compact JSON form from the
  // answer writer.
  std::string text = write_answer_form(v);
  text.pop_back();  // the answer form's line feed
  return text;
}

std::string key_text(const json::value& v) {
  if (v.is_array() || v.is_object())
    throw std::invalid_argument("an array or object used as a key");
  return display_text(v);
}

bool is_text(const json::value& v, std::string_view text) {
  return v.is_string() && v.get_string() == text;
}
