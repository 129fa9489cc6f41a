#include "service/routes.h"

#include "app/process.h"
#include "personal/goals.h"
#include "service/page.h"
#include "store/document_api.h"

const std::vector<Route>& route_table() {
  using B = BodyRule;
  using D = DocUse;
  static const std::vector<Route> table = {
      // method  path                 handler        body        document
      {"GET", "/", index, B::None, D::None},
      {"GET", "/api/data", api_data, B::None, D::Reads},
      {"GET", "/api/meta", api_meta, B::None, D::Reads},
      {"POST", "/api/save", api_save, B::Json, D::Changes},
      {"POST", "/api/goal/add", api_add_goal, B::Json, D::Changes},
      {"POST", "/api/heartbeat", api_heartbeat, B::None, D::None},
  };
  return table;
}
