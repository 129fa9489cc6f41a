// What a route's handler is given and gives back.
#pragma once

#include <boost/json.hpp>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "store/store.h"

namespace json = boost::json;

// The request body as one JSON value. Field access on a body that is not an
// object fails (status 500), the way a handler that expects an object fails.
class Body {
 public:
  explicit Body(json::value v = json::object()) : value_(std::move(v)) {}

  // The body's value for key, or fallback only when the key is absent.
  json::value get(std::string_view key, json::value fallback) const;
  bool has(std::string_view key) const;
  // The body as an object; fails (status 500) when it is not one.
  const json::object& object() const;
  const json::value& raw() const { return value_; }

 private:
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

// A request to a route that does not use the document: its body and the
// store's read-only facts (folders, version), never the document.
class Request {
 public:
  Request(const Store& store, Body body) : store_(store), body_(std::move(body)) {}
  const Body& body() const { return body_; }
  const Store& store() const { return store_; }

 private:
  const Store& store_;
  Body body_;
};

// A request to a route that uses the document. Constructing one takes the
// store's lock and destroying it releases the lock, so a handler that has an
// Operation has the lock: the working document cannot be reached without it.
class Operation {
 public:
  Operation(Store& store, Body body);
  // With the store's lock already taken.
  Operation(Store& store, Body body, std::unique_lock<std::mutex> held);
  ~Operation();
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  const Body& body() const { return body_; }
  Store& store() { return store_; }
  // The store's lock, for the store's calls that need it held.
  const Store::Held& held() const { return hold_; }

  // The working document, loaded on first use. Its values live in memory
  // that is the store's again when the operation ends: none may be kept
  // past it (a build with AddressSanitizer reports such a use).
  json::object& doc();
  // Replaces the whole working document with any JSON value (the page's save).
  void replace_document(json::value v) { root_ = std::move(v); }
  // What a writing answer stores.
  const json::value& document_to_write();

 private:
  Store& store_;
  // Declared before the document so that it is released after it: the
  // document's memory is the store's and the next operation reuses it.
  Store::Held hold_;
  Body body_;
  // The working document lives in one arena over the store's reusable memory,
  // dropped whole: faster to build and to drop than one allocation per value.
  // The pointer does not own the arena, which lets Boost.JSON skip walking the
  // tree to free it.
  std::optional<json::monotonic_resource> arena_;
  json::storage_ptr storage_;
  std::optional<json::value> root_;
};

// Handlers of routes that do not use the document; the top layer may bind
// what they need (the window, the process) into them.
using RequestHandler = std::function<Answer(const Request&)>;
// Handlers of routes that read or change the document.
using DocumentHandler = Answer (*)(Operation&);
