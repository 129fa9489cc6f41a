// Reading a record's member with a default, as the household operations do.
#pragma once

#include <boost/json.hpp>
#include <string_view>

namespace json = boost::json;

// The record's value under key, or fallback only when the key is absent.
inline json::value member_or(const json::object& record, std::string_view key,
                             json::value fallback) {
  auto it = record.find(key);
  return it == record.end() ? fallback : it->value();
}
