/*
 * Keeps the household's savings goals in a list at the top level of the document, not inside any
 * period. Adding builds a goal whose current starts at 0.0, and contributions raise current. Edits
 * go through the field table and never touch current. Contributing and deleting address a goal by
 * position and write nothing when it is outside the list.
 */
#include "personal/goals.h"

#include "model/convert.h"
#include "model/edits.h"
#include "model/personal_records.h"
#include "model/records.h"

namespace {
constexpr const char* GOALS = "goals";

// current is absent here, so only contributions change it.
constexpr EditableField GOAL_FIELDS[] = {
    {"name", "name", FieldKind::Text},
    {"target", "target", FieldKind::Amount},
    {"deadline", "deadline", FieldKind::Text},
};
constexpr EditableKind GOAL{"A goal", GOAL_FIELDS};
}  // namespace

Answer api_add_goal(Operation& op) {
  const Body& body = op.body();
  json::object goal{
      {"name", body.get("name", "")},
      {"target", fval(body.get("target", 0))},
      {"current", 0.0},
      {"deadline", body.get("deadline", "")},
  };
  list_created(op.doc(), GOALS).push_back(std::move(goal));
  return ok();
}

Answer api_goal_contribute(Operation& op) {
  const Body& body = op.body();
  // required_list fails the request when the document has no goals list, whereas adding creates
  // the list.
  json::array& goals = required_list(op.doc(), GOALS);
  auto position = entry_position(body.get("index", 0), goals.size());
  if (!position) return ok_unchanged();
  // as_object fails the request for an entry that is not an object.
  json::object& goal = goals[*position].as_object();
  // No cap at the target and no floor: the sum is kept whatever it is.
  goal["current"] = round2(fval(goal.at("current")) + fval(body.get("amount", 0)));
  return ok();
}

Answer api_edit_goal(Operation& op) {
  // edit_entry finds the goal, checks the body against GOAL_FIELDS and applies it, returning
  // either a refusal or whether anything changed.
  EditOutcome e = edit_entry(op.body().raw(), find_list(op.doc(), GOALS), GOAL);
  if (e.refusal) return refuse(e.refusal->text, e.refusal->status);
  return e.changed ? ok() : ok_unchanged();
}

Answer api_del_goal(Operation& op) {
  // Unlike add, an absent list fails the request here.
  json::array& goals = required_list(op.doc(), GOALS);
  auto position = entry_position(op.body().get("index", 0), goals.size());
  if (!position) return ok_unchanged();
  goals.erase(goals.begin() + static_cast<std::ptrdiff_t>(*position));
  return ok();
}
