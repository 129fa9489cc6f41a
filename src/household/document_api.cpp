#include "household/document_api.h"

#include "store/constants.h"
#include "store/records.h"

Answer api_data(Operation& op) {
  // The answer drops the indentation, which is about half of a large file.
  return answer_now(op.view(), op.store().size_hint() / 5 * 3);
}

Answer api_meta(Operation& op) {
  const json::object& doc = op.view();  // the load refreshes the category lists
  Store& store = op.store();
  return answer(json::object{
      {"app_name", APP_NAME},
      {"app_version", store.get_installed_version()},
      {"currency", field(doc, "currency", nullptr)},
      {"joint_categories", store.joint_categories()},
      {"personal_categories", store.personal_categories()},
      {"savings_types", store.savings_types()},
  });
}

Answer api_save(Operation& op) {
  op.replace_document(op.body().raw());
  return ok();
}
