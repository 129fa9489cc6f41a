// The routes of the household's history: taking changes back and putting them
// back, and the kept versions of the data file.
#pragma once

#include "service/operation.h"

// POST /api/undo: puts back the household as it was before the last change;
// {"undone": {"route", "time"}} naming that change, or 409 when there is
// nothing to undo or the data file has changed since that change.
Answer api_undo(Operation& op);
// POST /api/redo: puts back the last change undone; {"redone": {"route", "time"}}, or 409.
Answer api_redo(Operation& op);
// GET /api/versions: {"days": [...]}, the kept versions, newest first.
Answer api_versions(Operation& op);
// POST /api/versions/restore {"id"}: puts back that version; {"restored": {"id", "time"}};
// 400 when id is not a whole number, 404 when no such version is kept.
Answer api_restore_version(Operation& op);
