// Text in upper case by the full Unicode mapping, independent of the
// machine's locale.
#pragma once

#include <string>
#include <string_view>

// The UTF-8 text s in upper case by the full (root-locale) mapping, in which
// one character may become several ("ß" becomes "SS").
std::string upper_case(std::string_view s);
