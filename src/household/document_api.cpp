#include "household/document_api.h"

#include "store/constants.h"
#include "store/json_codec.h"

Answer api_data(Operation& op) {
  Answer a = answer(std::move(op.doc()));
  // The answer drops the indentation, which is about half of a large file.
  a.size_hint = op.store().size_hint() / 5 * 3;
  return a;
}

Answer api_document(Operation& op) {
  Answer a;
  a.content_type = "application/json";
  a.text = write_stored_form(json::value(std::move(op.doc())), op.store().size_hint() / 5 * 3);
  return a;
}

Answer api_meta(Operation& op) {
  json::object& doc = op.doc();  // the load refreshes the category lists
  Store& store = op.store();
  return answer(json::object{
      {"app_name", APP_NAME},
      {"app_version", store.get_installed_version()},
      {"currency", doc["currency"]},
      {"joint_categories", store.joint_categories()},
      {"personal_categories", store.personal_categories()},
      {"savings_types", store.savings_types()},
  });
}

Answer api_save(Operation& op) {
  op.replace_document(op.body().raw());
  return ok();
}
