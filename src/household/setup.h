// First-run setup and the settings update: the household's single profile,
// its currency, its name and the three category lists.
#pragma once

#include "service/operation.h"

// POST /api/setup: starts the household afresh with one profile at position 0,
// the received currency and category lists (also set as the process-wide
// lists), and setup_done true. Periods, goals, bills and the mortgage stay.
Answer api_setup(Operation& op);

// POST /api/config/update: replaces whichever of the three category lists and
// user_name the body holds. A body that is an array or a text is looked into
// for the key names: one that mentions any of them fails (status 500), one
// that mentions none writes the document back unchanged.
Answer api_update_config(Operation& op);
