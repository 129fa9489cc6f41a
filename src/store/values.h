// What any layer reads in a JSON value or a text alone, with no household
// rule in it: whether a value counts as true, a record's field with its
// fallback, UTF-8 and trimmed text.
#pragma once

#include <boost/json.hpp>
#include <cstddef>
#include <optional>
#include <string_view>

namespace json = boost::json;

// True unless false, null, zero, an empty text, an empty array or an empty object.
bool counts_as_true(const json::value& v);

// The record's value under key, or fallback only when the key is absent
// (a present null or empty value is used as it is).
json::value field(const json::object& record, std::string_view key, json::value fallback);

// The code point of the UTF-8 sequence at s[i], advancing i past it; nothing
// (advancing one byte) for a byte that does not start a valid sequence.
std::optional<char32_t> decode_utf8(std::string_view s, std::size_t& i);
bool is_valid_utf8(std::string_view s);
// s without ASCII white space at either end.
std::string_view trim_whitespace(std::string_view s);
