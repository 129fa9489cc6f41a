// The one route table: every path the service answers besides /static/.
#pragma once

#include <string_view>
#include <vector>

#include "service/operation.h"

// Whether a route reads a JSON body: not at all, as given, or with a body that
// counts as false (null, false, 0, "", []) taken as an empty object.
enum class BodyRule { None, Json, Lenient };

// Whether a route uses the document: not at all, reads it, or may change it.
// Routes that use it run under the store's lock.
enum class DocUse { None, Reads, Changes };

struct Route {
  std::string_view method;
  std::string_view path;
  Handler handler;
  BodyRule body;
  DocUse doc;
};

const std::vector<Route>& route_table();
