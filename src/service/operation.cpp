#include "service/operation.h"

#include <stdexcept>

#include "store/json_codec.h"
#include "store/records.h"

const json::object& Body::object() const {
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
  return Answer{std::move(v), status, write, {}, {}};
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

Answer answer_now(const json::object& v, std::size_t size_hint) {
  Answer a = make(json::value(), 200, false);
  a.text = write_answer_form(v, size_hint);
  a.content_type = "application/json";
  return a;
}

Operation::Operation(Store& store, Body body)
    : store_(store), hold_(store.lock()), body_(std::move(body)) {}

Operation::~Operation() {
  if (changed_ && !saved_) store_.forget_document();
}

json::value& Operation::working() {
  if (!root_) root_ = &store_.document();
  return *root_;
}

json::object& Operation::doc() {
  changed_ = true;
  return working().as_object();
}

const json::object& Operation::view() {
  return working().as_object();
}

void Operation::save() {
  store_.save_data(replaced_ ? *replaced_ : working());
  saved_ = true;
}
