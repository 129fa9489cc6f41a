// What a route's handler is given and gives back.
#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "store/store.h"

namespace json = boost::json;

class Shell;

// The request body as one JSON value. Field access on a body that is not an
// object fails (status 500), the way a handler that expects an object fails.
class Body {
 public:
  explicit Body(json::value v = json::object()) : value_(std::move(v)) {}

  // The body's value for key, or fallback only when the key is absent.
  json::value get(std::string_view key, json::value fallback) const;
  bool has(std::string_view key) const;
  const json::value& raw() const { return value_; }

 private:
  const json::object& object() const;
  json::value value_;
};

// A handler's answer: the JSON value, its status, and whether the working
// document is to be written before answering.
struct Answer {
  json::value value;
  int status = 200;
  bool write = false;
  // A non-JSON answer (the page) carries its text and content type here.
  std::string text;
  std::string content_type;
  // The expected size of a large answer's text, when known.
  std::size_t size_hint = 0;
};

// {"ok": true}, after writing the document.
Answer ok();
// {"ok": true}, with nothing written.
Answer ok_unchanged();
// {"error": text} with the status; nothing is written.
Answer refuse(std::string_view text, int status);
// Any value answered with status 200, with nothing written.
Answer answer(json::value v);

// One request's operation. For routes that use the document, the service holds
// the store's lock for the whole call and the document is loaded on first use.
class Operation {
 public:
  Operation(Store& store, Shell* shell, Body body)
      : store_(store), shell_(shell), body_(std::move(body)) {}

  const Body& body() const { return body_; }
  Store& store() { return store_; }
  Shell* shell() { return shell_; }

  // The working document, loaded on first use.
  json::object& doc();
  // Replaces the whole working document with any JSON value (the page's save).
  void replace_document(json::value v) { root_ = std::move(v); }
  // What a writing answer stores.
  const json::value& document_to_write();
  // Drops the working document; must run while the store's lock is still held,
  // since its memory is the store's and the next operation reuses it.
  void release_document();

 private:
  Store& store_;
  Shell* shell_;
  Body body_;
  // The working document lives in one arena over the store's reusable memory,
  // dropped whole: faster to build and to drop than one allocation per value.
  // The pointer does not own the arena, which lets Boost.JSON skip walking the
  // tree to free it.
  std::optional<json::monotonic_resource> arena_;
  json::storage_ptr storage_;
  std::optional<json::value> root_;
};

using Handler = Answer (*)(Operation&);
