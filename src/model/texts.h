// How values of the document become texts in records: the separators of
// display texts, a value shown inside one, a value used as a map key, and the
// exact comparison with a text.
#pragma once

#include <boost/json.hpp>
#include <string>
#include <string_view>

namespace json = boost::json;

// U+2014 and U+2192 with a space on each side, as display texts join parts.
inline constexpr std::string_view EM_DASH_SEP = " \xE2\x80\x94 ";
inline constexpr std::string_view ARROW_SEP = " \xE2\x86\x92 ";

// A value as part of a display text: a text as it is, anything else in its
// compact JSON form (5, 1.5, true, null, [1]).
std::string display_text(const json::value& v);

// The text under which a value is used as a map key: its display text, but an
// array or an object cannot be a key and fails the request.
std::string key_text(const json::value& v);

// Whether v is a text equal to text exactly ("Wage" or a number is not "wage").
bool is_text(const json::value& v, std::string_view text);
