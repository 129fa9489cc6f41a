// What the debt, card, mortgage and bill routes share: entries removed by
// position, the payment of a debt or a card, and the mortgage record.
#pragma once

#include <boost/json.hpp>
#include <string_view>

namespace json = boost::json;

enum class Liability { Debt, Card };

// Pays amount (fval) off the active profile's debt or card at index: its
// balance becomes the old one less amount, rounded to two decimals and floored
// at 0.0 (a debt left at 0 is "Paid Off" for good), a Payment of the unrounded
// amount with note is appended, and the new balance is noted under the
// record's name in the current period's slot, when there is one. Gives false,
// changing nothing, when index names no entry of the list.
bool pay_liability(json::object& doc, Liability kind, const json::value& index,
                   const json::value& amount, const json::value& note);

// The document's mortgage record (created empty when absent); one that is not
// an object fails the request.
json::object& mortgage_record(json::object& doc);
