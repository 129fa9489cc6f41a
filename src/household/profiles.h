// The household's members: rename and delete. A period's slot for a member is
// stored under the member's position, so a delete renumbers every period's slots.
#pragma once

#include "service/operation.h"

// POST /api/profile/edit: sets the name of the profile at index (default 0) to
// the body's name (default: its own). Out of range: ok, nothing written.
Answer api_edit_profile(Operation& op);

// POST /api/profile/delete: removes the profile at index (default 0) and its
// slot in every period, moves later slots down one position and keeps the
// active member active where it still exists. Refuses the last profile (400)
// and an index outside the list (404).
Answer api_delete_profile(Operation& op);
