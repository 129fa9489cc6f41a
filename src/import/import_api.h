// Importing a bank's statement (OFX, QFX or CSV) into the household.
#pragma once

#include "service/operation.h"

// POST /api/import/preview: the file's lines as they would be added (kind,
// suggested category, period, duplicates); changes nothing.
Answer api_import_preview(Operation& op);

// POST /api/import/apply: adds the lines the page chose, all or nothing, in
// one save, skipping those that the household holds by now.
Answer api_import_apply(Operation& op);
