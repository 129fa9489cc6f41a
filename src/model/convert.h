// The household's lenient conversions of request and stored values: amounts,
// whole numbers and rounding.
#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <stdexcept>

#include "store/values.h"

namespace json = boost::json;

// Thrown where a value cannot be used; the request then ends with status 500.
struct ConversionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An amount: numbers as they are, true 1.0, decimal texts their value, anything
// else (and anything non-finite) 0.0. Never fails.
double fval(const json::value& v);

// A position, day, percentage or term: numbers cut toward zero, booleans 1/0,
// texts of optionally signed digits. Throws ConversionError for everything else.
std::int64_t to_whole(const json::value& v);

// Whether v is an amount as a change that checks its values takes one: a JSON
// number, or a text that spells a decimal number (what fval reads as itself).
bool is_amount(const json::value& v);

// Whether v is a whole number as such a change takes one: an integral JSON
// number, or a text of optionally signed digits, within 64 bits.
bool is_whole(const json::value& v);

// The exact value rounded to the nearest 0.01, exact ties to the even digit.
double round2(double x);

// The larger of 0.0 and x (a rounded -0.0 becomes 0.0).
double floor0(double x);
