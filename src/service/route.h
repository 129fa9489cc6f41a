// One entry of the route table that the top layer hands to the service.
#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "service/operation.h"

// Whether a route reads a JSON body: not at all, as given, or with a body that
// counts as false (null, false, 0, "", []) taken as an empty object.
enum class BodyRule { None, Json, Lenient };

// Whether a route uses the document: not at all, reads it, or may change it.
// Routes that use it run under the store's lock; only Changes may write.
enum class DocUse { None, Reads, Changes };

struct Route {
  std::string_view method;
  std::string_view path;
  BodyRule body;
  DocUse doc;
  // A RequestHandler exactly when doc is None.
  std::variant<RequestHandler, DocumentHandler> handler;
};

using RouteTable = std::vector<Route>;

// Table rows that keep the handler kind and the document use together.
inline Route no_document(std::string_view method, std::string_view path, BodyRule body,
                         RequestHandler h) {
  return Route{method, path, body, DocUse::None, std::move(h)};
}
inline Route reads(std::string_view method, std::string_view path, BodyRule body,
                   DocumentHandler h) {
  return Route{method, path, body, DocUse::Reads, h};
}
inline Route changes(std::string_view method, std::string_view path, BodyRule body,
                     DocumentHandler h) {
  return Route{method, path, body, DocUse::Changes, h};
}
