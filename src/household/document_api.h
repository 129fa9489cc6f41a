// The routes that hand the whole document to the page and take it back.
#pragma once

#include "service/operation.h"

// GET /api/data: the working document, defaults merged.
Answer api_data(Operation& op);
// GET /api/document: the same document as /api/data, compact, but with every
// object's keys in stored order (the page's undo writes it back unreordered).
Answer api_document(Operation& op);
// GET /api/meta: app name, installed version, currency and the three category lists.
Answer api_meta(Operation& op);
// POST /api/save: writes the body, whatever JSON value it is, as the whole document.
Answer api_save(Operation& op);
