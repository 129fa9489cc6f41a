// The household's currency, changed after setup.
#pragma once

#include <string_view>

#include "service/operation.h"
#include "store/values.h"

// The currencies Velmora knows by code: {"code", "symbol", "name"} as the
// document keeps them; a null value for a code it does not know.
json::value known_currency(std::string_view code);

// POST /api/currency {"currency": code}: stores the known currency of that
// code (code, symbol and name) as the document's currency. 400 when the code
// is absent or not a text, not three capital letters, or not a currency
// Velmora knows; amounts stay as they are.
Answer api_set_currency(Operation& op);
