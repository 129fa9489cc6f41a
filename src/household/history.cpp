#include "household/history.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace {

using Outcome = Journal::Outcome;

json::object named(const Journal::Named& change) {
  return json::object{{"route", change.route}, {"time", change.time}};
}

// The body's id as a whole number, when it is one (5 and 5.0 are; "5" is not).
std::optional<long long> version_id(const json::value& id) {
  if (id.is_int64()) return id.get_int64();
  if (id.is_uint64()) {
    // Beyond every id a journal gives: no such version.
    return id.get_uint64() > static_cast<std::uint64_t>(INT64_MAX)
               ? 0
               : static_cast<long long>(id.get_uint64());
  }
  if (id.is_double()) {
    double d = id.get_double();
    if (std::isfinite(d) && d == std::trunc(d))
      return std::fabs(d) < 9e18 ? static_cast<long long>(d) : 0;
  }
  return std::nullopt;
}

// The step the asker expects ({"id"} as the view's journal gave it), 0 for
// whichever is next; nothing when the id is not a whole number.
std::optional<long long> expected_step(Operation& op) {
  if (!op.body().has("id")) return 0;
  std::optional<long long> id = version_id(op.body().get("id", nullptr));
  if (id && *id == 0) return std::nullopt;  // no step has it: never "whichever is next"
  return id;
}

}  // namespace

// The journal saves on its own (it puts back bytes, never the document), so
// these answers ask dispatch to write nothing.

namespace {

// Undo and redo differ only in their direction and their words.
struct Direction {
  Store::JournalStep (Store::*step)(const Store::Held&, std::string_view, long long);
  const char* route;
  const char* answered;
  const char* changed_since;
  const char* nothing;
};

const Direction UNDO{&Store::undo, "/api/undo", "undone",
                     "Nothing was undone: the household has changed since that change (in another "
                     "window, say), and undoing it would throw the newer change away.",
                     "There is nothing to undo."};
const Direction REDO{&Store::redo, "/api/redo", "redone",
                     "Nothing was redone: the household has changed since (in another window, "
                     "say), and redoing would throw that change away.",
                     "There is nothing to redo."};

Answer take(Operation& op, const Direction& d) {
  std::optional<long long> expect = expected_step(op);
  if (!expect) return refuse("Choose a change by its number.", 400);
  Store::JournalStep step = (op.store().*d.step)(op.held(), d.route, *expect);
  switch (step.outcome) {
    case Outcome::Ready:
      return answer(json::object{{d.answered, named(step.named)}});
    case Outcome::ChangedSince:
      return refuse(d.changed_since, 409);
    default:
      return refuse(d.nothing, 409);
  }
}

}  // namespace

Answer api_undo(Operation& op) {
  return take(op, UNDO);
}

Answer api_redo(Operation& op) {
  return take(op, REDO);
}

Answer api_versions(Operation& op) {
  return answer(op.store().versions(op.held()));
}

Answer api_restore_version(Operation& op) {
  std::optional<long long> id;
  if (op.body().has("id")) id = version_id(op.body().get("id", nullptr));
  if (!id) return refuse("Choose a version by its number.", 400);
  Store::JournalStep step = op.store().restore_version(op.held(), *id, "/api/versions/restore");
  if (step.outcome != Outcome::Ready) return refuse("That version is no longer kept.", 404);
  return answer(json::object{{"restored", json::object{{"id", step.id}, {"time", step.time}}}});
}
