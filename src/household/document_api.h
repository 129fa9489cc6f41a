// The routes that hand the whole document to the page and take it back.
#pragma once

#include "service/operation.h"

// GET /api/data: the working document, defaults merged.
Answer api_data(Operation& op);
// GET /api/meta: app name, installed version, currency and the three category lists.
Answer api_meta(Operation& op);
// POST /api/save: writes the body, whatever JSON value it is, as the whole document.
Answer api_save(Operation& op);
