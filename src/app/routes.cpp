#include "app/routes.h"

#include "app/process.h"
#include "household/document_api.h"
#include "household/periods.h"
#include "household/profiles.h"
#include "household/setup.h"
#include "personal/goals.h"
#include "service/page.h"
#include "update/release_config.h"
#include "update/updates.h"

RouteTable route_table(Shell& shell) {
  using B = BodyRule;
  auto with_shell = [&shell](Answer (*h)(const Request&, Shell&)) -> RequestHandler {
    return [h, &shell](const Request& r) { return h(r, shell); };
  };
  auto with_release = [](Answer (*h)(const Request&, const UpdateConfig&)) -> RequestHandler {
    return [h, config = release_config()](const Request& r) { return h(r, config); };
  };
  return {
      // kind       method  path                          body        handler
      no_document("GET", "/", B::None, static_cast<Answer (*)(const Request&)>(index)),
      reads("GET", "/api/data", B::None, api_data),
      reads("GET", "/api/meta", B::None, api_meta),
      changes("POST", "/api/save", B::Json, api_save),
      changes("POST", "/api/setup", B::Json, api_setup),
      changes("POST", "/api/config/update", B::Json, api_update_config),
      changes("POST", "/api/period/new", B::Json, api_new_period),
      changes("POST", "/api/period/select", B::Json, api_select_period),
      changes("POST", "/api/period/lock", B::Json, api_lock_period),
      changes("POST", "/api/period/delete", B::Json, api_delete_period),
      changes("POST", "/api/notes/update", B::Json, api_update_notes),
      changes("POST", "/api/profile/edit", B::Lenient, api_edit_profile),
      changes("POST", "/api/profile/delete", B::Lenient, api_delete_profile),

      // joint ledger, transfers and top-ups

      // expenses and incomes

      // core expenses and budget categories

      // savings, investments and goals
      changes("POST", "/api/goal/add", B::Json, api_add_goal),

      // debts and cards

      // mortgage

      // bill reminders

      // updates
      no_document("GET", "/api/check_update", B::None, with_release(api_check_update)),
      no_document("POST", "/api/update/download", B::Lenient, with_release(api_download_update)),

      // window and process
      no_document("POST", "/api/set_title", B::Lenient, with_shell(api_set_title)),
      no_document("POST", "/api/restart", B::None, with_shell(api_restart)),
      no_document("POST", "/api/heartbeat", B::None, api_heartbeat),
  };
}
