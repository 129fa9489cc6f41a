// Money between the joint account and the active profile's personal budget:
// joint-to-personal transfers, top-ups from both partners, and their delete.
#pragma once

#include "service/operation.h"

// POST /api/transfer/joint_to_personal: books the amount as a joint
// transaction, as an Income or into a savings pot, on a named card, and as a
// Transfer. Refuses "No period or locked".
Answer api_j2p(Operation& op);

// POST /api/transfer/topup: books the user's share of each allocated category
// as a top-up contribution (when the user paid anything), raises the
// allocations and the leftover, and appends a top-up Transfer. Refuses
// "No period".
Answer api_topup(Operation& op);

// POST /api/transfer/delete: removes the transfer at index (default 0); a
// top-up also withdraws its contributions from the active profile's slot and
// their allocations. Out of range: ok, nothing written. Refuses "No period".
Answer api_del_transfer(Operation& op);
