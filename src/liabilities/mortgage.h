// The household's mortgage and its rate history.
#pragma once

#include "service/operation.h"

// POST /api/mortgage/save: replaces the whole record from the body, keeping
// its rate_history and created (set to now by the first save).
Answer api_save_mortgage(Operation& op);
// POST /api/mortgage/update: sets only the figures the body holds; never the
// interest rate.
Answer api_update_mortgage(Operation& op);
// POST /api/mortgage/remortgage: appends the replaced terms to rate_history,
// then sets the new rate, term and payment.
Answer api_remortgage(Operation& op);
