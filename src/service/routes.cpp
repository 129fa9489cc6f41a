/*
 * Builds the route table once, on first call, and hands the same static vector to every caller;
 * each row pairs a method and path with its handler, its body rule and its use of the document.
 */
#include "service/routes.h"

#include "app/process.h"
#include "household/periods.h"
#include "household/profiles.h"
#include "household/setup.h"
#include "personal/goals.h"
#include "service/page.h"
#include "store/document_api.h"

const std::vector<Route>& route_table() {
  using B = BodyRule;
  using D = DocUse;
  // Rows with D::None (the page, the title, restart, heartbeat) run without the store's lock; the
  // Lenient rows take a body that counts as false as an empty object, so those routes can be
  // posted with no fields.
  static const std::vector<Route> table = {
      // method  path                 handler        body        document
      {"GET", "/", index, B::None, D::None},
      {"GET", "/api/data", api_data, B::None, D::Reads},
      {"GET", "/api/meta", api_meta, B::None, D::Reads},
      {"POST", "/api/save", api_save, B::Json, D::Changes},
      {"POST", "/api/setup", api_setup, B::Json, D::Changes},
      {"POST", "/api/config/update", api_update_config, B::Json, D::Changes},
      {"POST", "/api/period/new", api_new_period, B::Json, D::Changes},
      {"POST", "/api/period/select", api_select_period, B::Json, D::Changes},
      {"POST", "/api/period/lock", api_lock_period, B::Json, D::Changes},
      {"POST", "/api/period/delete", api_delete_period, B::Json, D::Changes},
      {"POST", "/api/notes/update", api_update_notes, B::Json, D::Changes},
      {"POST", "/api/profile/edit", api_edit_profile, B::Lenient, D::Changes},
      {"POST", "/api/profile/delete", api_delete_profile, B::Lenient, D::Changes},
      {"POST", "/api/goal/add", api_add_goal, B::Json, D::Changes},
      {"POST", "/api/set_title", api_set_title, B::Lenient, D::None},
      {"POST", "/api/restart", api_restart, B::None, D::None},
      {"POST", "/api/heartbeat", api_heartbeat, B::None, D::None},
  };
  return table;
}
