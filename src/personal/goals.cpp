#include "personal/goals.h"

#include "store/convert.h"

Answer api_add_goal(Operation& op) {
  const Body& body = op.body();
  json::object goal{
      {"name", body.get("name", "")},
      {"target", fval(body.get("target", 0))},
      {"current", 0.0},
      {"deadline", body.get("deadline", "")},
  };
  op.doc()["goals"].as_array().push_back(std::move(goal));
  return ok();
}
