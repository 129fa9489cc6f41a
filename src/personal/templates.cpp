#include "personal/templates.h"

#include <algorithm>
#include <optional>

#include "model/convert.h"
#include "model/edits.h"
#include "model/personal_records.h"
#include "model/records.h"
#include "personal/upper_case.h"

namespace {

constexpr const char* CORE_TEMPLATE = "global_core_expenses";
constexpr const char* CORE_COPY = "core_expenses";
constexpr const char* CATEGORY_TEMPLATE = "personal_budget_categories";
constexpr const char* CATEGORY_COPY = "budget_categories";

// An entry addressed by position: its list and where it stands there.
struct Addressed {
  json::array& list;
  std::size_t position;
};

// The entry that index names in the owner's list under key, or nothing when
// the list is absent or the position outside it. The index is converted (and
// may fail the request) either way.
std::optional<Addressed> addressed_entry(json::object& owner, std::string_view key,
                                         const json::value& index) {
  json::array* list = find_list(owner, key);
  auto position = entry_position(index, list ? list->size() : 0);
  if (!position) return std::nullopt;
  return Addressed{*list, *position};
}

// Template and copy are edited alike, but where the body is silent each keeps
// its own value, not the other's.
void edit_core_entry(json::object& owner, std::string_view key, const json::value& index,
                     const Body& body) {
  auto at = addressed_entry(owner, key, index);
  if (!at) return;
  json::object& entry = at->list[at->position].as_object();
  json::value name = body.get("name", entry.at("name"));
  double amount = fval(body.get("amount", entry.at("amount")));
  entry["name"] = std::move(name);
  entry["amount"] = amount;
}

void remove_entry(json::object& owner, std::string_view key, const json::value& index) {
  if (auto at = addressed_entry(owner, key, index))
    at->list.erase(at->list.begin() + static_cast<std::ptrdiff_t>(at->position));
}

constexpr EditableField CATEGORY_FIELDS[] = {
    {"allocated", "allocated amount", FieldKind::Amount},
    {"warn_pct", "warning percentage", FieldKind::Whole},
    {"new_name", "new name", FieldKind::Text, false},
};
constexpr EditableKind CATEGORY{"A budget category", CATEGORY_FIELDS, "name"};

constexpr std::string_view CATEGORY_GONE = "That budget category no longer exists.";
constexpr std::string_view CATEGORY_NAME_TAKEN = "There is already a budget category of that name.";

bool named(const json::value& entry, const json::value& name) {
  return entry.as_object().at("name") == name;
}

// Applies the changes (and the new name, when there is one) to every entry of
// list called name; gives whether anything changed.
bool edit_named(json::array& list, const json::value& name, const json::object& changes,
                const std::optional<json::value>& new_name) {
  bool changed = false;
  for (json::value& entry : list) {
    if (!named(entry, name)) continue;
    json::object& category = entry.as_object();
    changed |= apply_changes(category, changes, CATEGORY);
    if (new_name && category.at("name") != *new_name) {
      category["name"] = *new_name;
      changed = true;
    }
  }
  return changed;
}

}  // namespace

Answer api_add_core_expense(Operation& op) {
  const Body& body = op.body();
  json::object entry{{"name", body.get("name", "")}, {"amount", fval(body.get("amount", 0))}};
  auto [profile, slot] = template_owners(op.doc());
  list_created(*profile, CORE_TEMPLATE).push_back(entry);
  list_created(*slot, CORE_COPY).push_back(entry);
  return ok();
}

Answer api_edit_core_expense(Operation& op) {
  const Body& body = op.body();
  json::value index = body.get("index", 0);
  auto [profile, slot] = template_owners(op.doc());
  edit_core_entry(*profile, CORE_TEMPLATE, index, body);
  edit_core_entry(*slot, CORE_COPY, index, body);
  return ok();
}

Answer api_del_core_expense(Operation& op) {
  json::value index = op.body().get("index", 0);
  auto [profile, slot] = template_owners(op.doc());
  remove_entry(*profile, CORE_TEMPLATE, index);
  remove_entry(*slot, CORE_COPY, index);
  return ok();
}

Answer api_add_budget_cat(Operation& op) {
  const Body& body = op.body();
  // Both conversions come before the duplicate test: a bad value fails even for a known name.
  json::object category{
      {"name", upper_case(body.get("name", "").as_string())},
      {"allocated", fval(body.get("allocated", 0))},
      {"warn_pct", to_whole(body.get("warn_pct", 80))},
  };
  const json::value& name = category.at("name");
  auto [profile, slot] = template_owners(op.doc());
  // Only the template is searched: the period copy may come to hold a name twice.
  json::array& categories = list_created(*profile, CATEGORY_TEMPLATE);
  for (const json::value& entry : categories)
    if (entry.as_object().at("name") == name) return refuse("Exists", 400);
  categories.push_back(category);
  list_created(*slot, CATEGORY_COPY).push_back(category);
  return ok();
}

Answer api_del_budget_cat(Operation& op) {
  json::value name = op.body().get("name", "");
  Record profile = get_active_profile(op.doc());
  json::array& categories = list_created(*profile, CATEGORY_TEMPLATE);
  erase_where(categories,
              [&](const json::value& entry) { return entry.as_object().at("name") == name; });
  return ok();
}

Answer api_edit_budget_cat(Operation& op) {
  const json::value& body = op.body().raw();
  if (auto refusal = check_changes(body, CATEGORY)) return refuse(refusal->text, refusal->status);
  const json::object& changes = body.get_object();
  const json::value* name = changes.if_contains("name");
  if (!name || !name->is_string()) return refuse(CATEGORY_GONE, 404);
  auto [profile, slot] = template_owners(op.doc());
  json::array* categories = find_list(*profile, CATEGORY_TEMPLATE);
  if (!categories || std::none_of(categories->begin(), categories->end(),
                                  [&](const json::value& entry) { return named(entry, *name); }))
    return refuse(CATEGORY_GONE, 404);

  std::optional<json::value> new_name;
  if (const json::value* given = changes.if_contains("new_name")) {
    new_name = json::string(upper_case(given->get_string()));
    // Renaming to its own name is no clash; to another category's is.
    if (*new_name != *name &&
        std::any_of(categories->begin(), categories->end(),
                    [&](const json::value& entry) { return named(entry, *new_name); }))
      return refuse(CATEGORY_NAME_TAKEN, 409);
  }
  bool changed = edit_named(*categories, *name, changes, new_name);
  if (json::array* copies = find_list(*slot, CATEGORY_COPY))
    changed |= edit_named(*copies, *name, changes, new_name);
  // The period's expenses filed under the category follow its new name.
  if (new_name && *new_name != *name)
    if (json::array* expenses = find_list(*slot, "additional_expenses"))
      for (json::value& expense : *expenses)
        if (json::value* filed = expense.as_object().if_contains("budget_category");
            filed && *filed == *name) {
          *filed = *new_name;
          changed = true;
        }
  return changed ? ok() : ok_unchanged();
}
