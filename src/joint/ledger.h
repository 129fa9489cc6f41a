// The joint account's ledger of the current period: joint transactions, each
// category's allocation and share, and the leftover.
#pragma once

#include "service/operation.h"

// POST /api/joint/transaction/add: appends a JointTransaction (date, category,
// reason, amount, notes) to the current period. Refuses "No period", "Locked".
Answer api_add_joint(Operation& op);

// POST /api/joint/transaction/delete: removes the joint transaction at index
// (default 0); out of range: ok, nothing written. Refuses "No period".
Answer api_del_joint(Operation& op);

// POST /api/joint/transaction/edit: changes the fields the body names (date,
// category, reason, amount, notes) of the joint transaction at index.
// Refuses "No period", "Locked" and the edit checks (400, 404).
Answer api_edit_joint(Operation& op);

// POST /api/joint/alloc/set: sets both the allocation (default 0) and the share
// (default 50) of a category, adding it at the end of both maps when new.
// Refuses "No period".
Answer api_set_alloc(Operation& op);

// POST /api/joint/leftover/set: sets the current period's leftover (default 0);
// without a current period: ok, nothing written.
Answer api_set_leftover(Operation& op);
