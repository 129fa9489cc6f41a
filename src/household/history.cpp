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
    return id.get_uint64() > static_cast<std::uint64_t>(INT64_MAX) ? 0
                                                                   : static_cast<long long>(id.get_uint64());
  }
  if (id.is_double()) {
    double d = id.get_double();
    if (std::isfinite(d) && d == std::trunc(d))
      return std::fabs(d) < 9e18 ? static_cast<long long>(d) : 0;
  }
  return std::nullopt;
}

}  // namespace

// The journal saves on its own (it puts back bytes, never the document), so
// these answers ask dispatch to write nothing.

Answer api_undo(Operation& op) {
  Store::JournalStep step = op.store().undo(op.held(), "/api/undo");
  switch (step.outcome) {
    case Outcome::Ready:
      return answer(json::object{{"undone", named(step.named)}});
    case Outcome::ChangedSince:
      return refuse(
          "Nothing was undone: the household has changed since that change (in another window, "
          "say), and undoing it would throw the newer change away.",
          409);
    default:
      return refuse("There is nothing to undo.", 409);
  }
}

Answer api_redo(Operation& op) {
  Store::JournalStep step = op.store().redo(op.held(), "/api/redo");
  switch (step.outcome) {
    case Outcome::Ready:
      return answer(json::object{{"redone", named(step.named)}});
    case Outcome::ChangedSince:
      return refuse(
          "Nothing was redone: the household has changed since (in another window, say), and "
          "redoing would throw that change away.",
          409);
    default:
      return refuse("There is nothing to redo.", 409);
  }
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
