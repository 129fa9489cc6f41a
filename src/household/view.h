// The household as the page shows it: the document with one period's body, and
// every period's figures in one index, so that the page never needs the
// bodies of the periods it is not showing.
#pragma once

#include "service/operation.h"

// GET /api/view: {"document", "period", "index", "journal"} for the current period.
// "document" is the document as /api/data answers it, but its periods object
// holds only the current period (none when no period is current; a periods
// value that is not an object stays as stored). "index" has one entry per
// period in stored order: dates, lock, counts and each member's figures.
// "journal" is what undo and redo would do to the file shown (Store::journal_state).
Answer api_view(Operation& op);

// POST /api/view {"period": name}: the same for the named period; a body
// without "period" holds no period. 400 "Choose a period by its name." when
// the name is not a text, 404 "That period no longer exists." when no period
// has it.
Answer api_view_period(Operation& op);
