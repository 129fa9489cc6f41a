// Household-wide savings goals.
#pragma once

#include "service/operation.h"

// POST /api/goal/add: appends a Goal (name, target, current 0.0, deadline).
Answer api_add_goal(Operation& op);
// POST /api/goal/contribute: adds the amount to the goal at index, rounded to 2 places;
// an index outside the list writes nothing.
Answer api_goal_contribute(Operation& op);
// POST /api/goal/edit: changes name, target or deadline of the goal at index;
// current stays. Refuses only the edit checks (400, 404).
Answer api_edit_goal(Operation& op);
// POST /api/goal/delete: removes the goal at index; an index outside the list writes nothing.
Answer api_del_goal(Operation& op);
