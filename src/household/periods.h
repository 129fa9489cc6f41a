// Budget periods: creation (naming and the active profile's first slot),
// selection, the lock, deletion and the current period's notes.
#pragma once

#include <optional>
#include <string>

#include "service/operation.h"

// The period name for two dates in the form YYYY-M-D (one or two digits for
// month and day, a date that exists), e.g. "5 March 2025 → 4 April 2025";
// nothing when either value is not such a text.
std::optional<std::string> name_from_dates(const json::value& start, const json::value& end);

// POST /api/period/new: adds a period named from its dates (or the fallback
// name), made unique with " (2)", " (3)"..., holding a slot for the active
// profile, and makes it current. Answers {"ok": true, "name": ...}.
Answer api_new_period(Operation& op);

// POST /api/period/select: makes the named period current; 404 "Not found".
Answer api_select_period(Operation& op);

// POST /api/period/lock: sets the named (default: current) period's locked
// flag to the body's value (default true); 404 "Not found".
Answer api_lock_period(Operation& op);

// POST /api/period/delete: removes the named period; when it was current, the
// first remaining period (or none) becomes current. 404 "Not found".
Answer api_delete_period(Operation& op);

// POST /api/notes/update: sets the current period's notes; without a current
// period nothing is written and the body is not looked at.
Answer api_update_notes(Operation& op);
