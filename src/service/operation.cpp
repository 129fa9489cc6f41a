/*
 * Backs the handler interface: body accessors that fail on non-objects, answer builders that say
 * whether to write, and an operation whose document is loaded on first use into the store's
 * reusable memory and handed back when the operation ends.
 */
#include "service/operation.h"

#include <stdexcept>

#include "store/values.h"

const json::object& Body::object() const {
  // Thrown as std::invalid_argument, which dispatch, catching any std::exception, answers with a
  // 500 page.
  if (!value_.is_object()) throw std::invalid_argument("request body is not a JSON object");
  return value_.get_object();
}

json::value Body::get(std::string_view key, json::value fallback) const {
  return field(object(), key, std::move(fallback));
}

bool Body::has(std::string_view key) const {
  return object().contains(key);
}

namespace {
// Built in place: assigning would deep-copy a value whose storage is the
// working document's arena (an answer holding the whole document, say).
Answer make(json::value v, int status, bool write) {
  return Answer{std::move(v), status, write, {}, {}, 0};
}
}  // namespace

Answer ok() {
  return make(json::object{{"ok", true}}, 200, true);
}

Answer ok_unchanged() {
  return make(json::object{{"ok", true}}, 200, false);
}

Answer refuse(std::string_view text, int status) {
  return make(json::object{{"error", text}}, status, false);
}

Answer answer(json::value v) {
  return make(std::move(v), 200, false);
}

Operation::Operation(Store& store, Body body)
    : store_(store), hold_(store), body_(std::move(body)) {}

Operation::Operation(Store& store, Body body, std::unique_lock<std::mutex> held)
    : store_(store), hold_(store, std::move(held)), body_(std::move(body)) {}

// Order matters: the tree and the storage pointer go before the arena they live in, and only then
// is the memory the store's again.
Operation::~Operation() {
  root_.reset();
  storage_ = {};
  if (arena_) {
    arena_.reset();
    store_.release_document_arena(hold_);
  }
}

json::object& Operation::doc() {
  // Loaded once per operation; a document set by replace_document is never overwritten by a load.
  if (!root_) {
    std::span<unsigned char> memory = store_.document_arena(hold_);
    arena_.emplace(memory.data(), memory.size());
    storage_ = json::storage_ptr(&*arena_);
    root_ = store_.load_data(hold_, storage_);
  }
  return root_->as_object();
}

const json::value& Operation::document_to_write() {
  // Loads first when no handler call has, so a writing answer always has a document to store.
  if (!root_) doc();
  return *root_;
}
