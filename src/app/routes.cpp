/*
 * Builds the table of every method and path the service answers, besides /static/. Each entry
 * pairs a kind (no_document, reads or changes), a method, a path and a body rule (None, Json or
 * Lenient) with a handler; how each kind and rule is enforced lives in the route module. Most
 * handlers take only the request and go in as they are. The window and process handlers need the
 * shell, and the update handlers need the release configuration, so two local adapters turn them
 * into one-argument RequestHandlers before they enter the table.
 */
#include "app/routes.h"

#include "app/process.h"
#include "household/document_api.h"
#include "household/history.h"
#include "household/periods.h"
#include "household/profiles.h"
#include "household/setup.h"
#include "household/view.h"
#include "import/import_api.h"
#include "joint/ledger.h"
#include "joint/transfers.h"
#include "liabilities/bills.h"
#include "liabilities/debts.h"
#include "liabilities/mortgage.h"
#include "personal/expenses.h"
#include "personal/goals.h"
#include "personal/savings.h"
#include "personal/templates.h"
#include "service/page.h"
#include "update/release_config.h"
#include "update/updates.h"

// Handlers bound through with_shell keep a reference to shell, so shell must outlive the table. In
// Application, shell_ is declared before routes_, so it is built first and destroyed last.
RouteTable route_table(Shell& shell) {
  using B = BodyRule;
  // Only plain function pointers of exactly (const Request&, Shell&) fit here. The returned lambda
  // copies the pointer and holds shell by reference, so a change to shell, such as setting its
  // window after start-up, is seen by later requests.
  auto with_shell = [&shell](Answer (*h)(const Request&, Shell&)) -> RequestHandler {
    return [h, &shell](const Request& r) { return h(r, shell); };
  };
  // release_config() is called once for each wrapped handler, here twice, while the table is
  // built. Its result is stored in the lambda, so every later request uses that stored value
  // rather than reading the configuration again.
  auto with_release = [](Answer (*h)(const Request&, const UpdateConfig&)) -> RequestHandler {
    return [h, config = release_config()](const Request& r) { return h(r, config); };
  };
  // The static_cast fixes index to the one-parameter function type the entry expects. Set_title
  // and restart reach the shell, and the two update routes the stored configuration; heartbeat
  // needs neither.
  return {
      // kind       method  path                          body        handler
      no_document("GET", "/", B::None, static_cast<Answer (*)(const Request&)>(index)),
      reads("GET", "/api/data", B::None, api_data),
      reads("GET", "/api/meta", B::None, api_meta),
      // beside the documented table: the document in stored key order, for the page
      reads("GET", "/api/document", B::None, api_document),
      // beside the documented table: one period's body and every period's figures
      reads("GET", "/api/view", B::None, api_view),
      reads("POST", "/api/view", B::Json, api_view_period),
      // beside the documented table: the history of versions, undo and redo
      changes("POST", "/api/undo", B::Lenient, api_undo),
      changes("POST", "/api/redo", B::Lenient, api_redo),
      reads("GET", "/api/versions", B::None, api_versions),
      changes("POST", "/api/versions/restore", B::Json, api_restore_version),
      // beside the documented table: a bank statement's lines, then adding them
      reads("POST", "/api/import/preview", B::Json, api_import_preview),
      changes("POST", "/api/import/apply", B::Json, api_import_apply),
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
      changes("POST", "/api/joint/transaction/add", B::Json, api_add_joint),
      changes("POST", "/api/joint/transaction/delete", B::Json, api_del_joint),
      changes("POST", "/api/joint/alloc/set", B::Json, api_set_alloc),
      changes("POST", "/api/joint/leftover/set", B::Json, api_set_leftover),
      changes("POST", "/api/transfer/joint_to_personal", B::Json, api_j2p),
      changes("POST", "/api/transfer/topup", B::Json, api_topup),
      changes("POST", "/api/transfer/delete", B::Json, api_del_transfer),

      // expenses and incomes
      changes("POST", "/api/personal/expense/add", B::Json, api_add_expense),
      changes("POST", "/api/personal/expense/delete", B::Json, api_del_expense),
      changes("POST", "/api/personal/income/add", B::Json, api_add_income),
      changes("POST", "/api/personal/income/delete", B::Json, api_del_income),

      // core expenses and budget categories
      changes("POST", "/api/core_expense/add", B::Json, api_add_core_expense),
      changes("POST", "/api/core_expense/edit", B::Json, api_edit_core_expense),
      changes("POST", "/api/core_expense/delete", B::Json, api_del_core_expense),
      changes("POST", "/api/budget_category/add", B::Json, api_add_budget_cat),
      changes("POST", "/api/budget_category/delete", B::Json, api_del_budget_cat),

      // savings, investments and goals
      changes("POST", "/api/savings/update", B::Json, api_savings_update),
      changes("POST", "/api/savings/contribute", B::Json, api_savings_contribute),
      changes("POST", "/api/investment/contribute", B::Json, api_inv_contribute),
      changes("POST", "/api/investment/pot/add", B::Json, api_add_inv_pot),
      changes("POST", "/api/goal/add", B::Json, api_add_goal),
      changes("POST", "/api/goal/contribute", B::Json, api_goal_contribute),
      changes("POST", "/api/goal/delete", B::Json, api_del_goal),

      // debts and cards
      changes("POST", "/api/debt/add", B::Json, api_add_debt),
      changes("POST", "/api/debt/pay", B::Json, api_pay_debt),
      changes("POST", "/api/debt/delete", B::Json, api_del_debt),
      changes("POST", "/api/card/add", B::Json, api_add_card),
      changes("POST", "/api/card/pay", B::Json, api_pay_card),
      changes("POST", "/api/card/delete", B::Json, api_del_card),

      // mortgage
      changes("POST", "/api/mortgage/save", B::Lenient, api_save_mortgage),
      changes("POST", "/api/mortgage/update", B::Lenient, api_update_mortgage),
      changes("POST", "/api/mortgage/remortgage", B::Lenient, api_remortgage),

      // bill reminders
      changes("POST", "/api/bill/add", B::Json, api_add_bill),
      changes("POST", "/api/bill/delete", B::Json, api_del_bill),
      reads("GET", "/api/bill/next_dates", B::None, api_bill_next_dates),

      // updates
      no_document("GET", "/api/check_update", B::None, with_release(api_check_update)),
      no_document("POST", "/api/update/download", B::Lenient, with_release(api_download_update)),

      // window and process
      no_document("POST", "/api/set_title", B::Lenient, with_shell(api_set_title)),
      no_document("POST", "/api/restart", B::None, with_shell(api_restart)),
      no_document("POST", "/api/heartbeat", B::None, api_heartbeat),
  };
}
