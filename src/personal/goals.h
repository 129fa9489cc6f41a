// Household-wide savings goals.
#pragma once

#include "service/operation.h"

// POST /api/goal/add: appends a Goal (name, target, current 0.0, deadline).
Answer api_add_goal(Operation& op);
