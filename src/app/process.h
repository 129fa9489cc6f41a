// HTTP operations on the process and the window.
#pragma once

#include "service/operation.h"

// POST /api/heartbeat: {"ok": true}, nothing else.
Answer api_heartbeat(Operation& op);
