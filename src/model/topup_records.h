// Top-ups as the records keep them: the texts a top-up contribution carries,
// and taking a top-up back out of the joint allocations (shared by the delete
// of a top-up contribution and the delete of a top-up transfer).
#pragma once

#include <boost/json.hpp>
#include <string>
#include <string_view>

namespace json = boost::json;

// The notes of every top-up contribution.
inline constexpr std::string_view CONTRIBUTION_NOTES = "Top-up from personal";

// "Joint top-up contribution — " followed by the category.
std::string contribution_reason(std::string_view category);

// The part of a top-up transfer's type that shows the user's amount; a top-up
// without it books no contributions.
inline constexpr std::string_view TOPUP_ME_PART = "Me: ";

// The amount a top-up record stands for in its category: its topup_amount
// when it has that key, else its amount, else 0 (through fval).
double topup_amount_of(const json::object& record);

// Lowers the period's joint allocation of category by amount, rounded to two
// decimals and floored at 0.0. A category that is not a key of joint_allocated
// (or not a text) changes nothing and adds no key.
void withdraw_allocation(json::object& period, const json::value& category, double amount);
