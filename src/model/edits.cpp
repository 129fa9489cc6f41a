/*
 * Checks and applies edits to one entry of a stored list. An EditableKind lists which keys may
 * change and how each is typed. edit_target makes its refusals in a fixed order before anything is
 * touched, and only then does apply_changes write the converted values. edit_entry chains the two.
 */
#include "model/edits.h"

#include "model/convert.h"

namespace {

// A linear search over the kind's fields; the first field with the key wins.
const EditableField* field_of(const EditableKind& kind, std::string_view key) {
  for (const EditableField& f : kind.fields)
    if (f.key == key) return &f;
  return nullptr;
}

// For example, the("amount", "a number") gives "The amount must be a number."
std::string the(std::string_view words, std::string_view must_be) {
  return "The " + std::string(words) + " must be " + std::string(must_be) + ".";
}

// Why value cannot be stored in f, or nothing.
std::optional<std::string> wrong_kind(const EditableField& f, const json::value& value) {
  switch (f.kind) {
    case FieldKind::Text:
      if (!value.is_string()) return the(f.words, "text");
      break;
    case FieldKind::Amount:
      if (!is_amount(value)) return the(f.words, "a number");
      break;
    case FieldKind::Whole:
      if (!is_whole(value)) return the(f.words, "a whole number");
      break;
  }
  return std::nullopt;
}

json::value converted(const EditableField& f, const json::value& value) {
  switch (f.kind) {
    case FieldKind::Amount:
      // Amounts are stored as doubles and whole numbers as int64, whatever form the body uses, so
      // "12" becomes 12.
      return fval(value);
    case FieldKind::Whole:
      return to_whole(value);
    case FieldKind::Text:
      break;
  }
  return value;
}

}  // namespace

std::optional<Refusal> check_changes(const json::value& body, const EditableKind& kind) {
  if (!body.is_object()) return Refusal{std::string(NOT_AN_OBJECT), 400};
  for (const auto& member : body.get_object()) {
    // The position key is checked by edit_target, not here.
    if (member.key() == kind.position_key) continue;
    const EditableField* f = field_of(kind, member.key());
    if (!f)
      return Refusal{std::string(kind.named) + " has no field \u201c" + std::string(member.key()) +
                         "\u201d to change.",
                     400};
    // Fields whose stored flag is false are checked here too, even though apply_changes skips
    // them.
    if (auto why = wrong_kind(*f, member.value())) return Refusal{*why, 400};
  }
  return std::nullopt;
}

EditTarget edit_target(const json::value& body, json::array* list, const EditableKind& kind) {
  if (!body.is_object()) return {nullptr, Refusal{std::string(NOT_AN_OBJECT), 400}};
  const json::value* position = body.get_object().if_contains(kind.position_key);
  if (!position || !is_whole(*position))
    return {nullptr, Refusal{std::string(CHOOSE_POSITION), 400}};
  // Because this check comes first, a wrongly typed field is refused with 400 even when the
  // position lies outside the list.
  if (auto refusal = check_changes(body, kind)) return {nullptr, refusal};
  std::int64_t i = to_whole(*position);
  // A list of 3 takes positions 0 to 2. The text "2" is accepted, while 3 or -1 give 404.
  if (!list || i < 0 || static_cast<std::uint64_t>(i) >= list->size())
    return {nullptr, Refusal{std::string(ENTRY_GONE), 404}};
  return {&(*list)[static_cast<std::size_t>(i)].as_object(), std::nullopt};
}

bool apply_changes(json::object& entry, const json::object& body, const EditableKind& kind) {
  bool changed = false;
  for (const EditableField& f : kind.fields) {
    const json::value* given = body.if_contains(f.key);
    if (!given || !f.stored) continue;
    json::value value = converted(f, *given);
    json::value* old = entry.if_contains(f.key);
    // A body value that equals the stored one after conversion, such as "12.5" against a stored
    // 12.5, does not count as a change.
    if (old && *old == value) continue;
    entry[f.key] = std::move(value);
    changed = true;
  }
  return changed;
}

EditOutcome edit_entry(const json::value& body, json::array* list, const EditableKind& kind) {
  EditTarget target = edit_target(body, list, kind);
  if (target.refusal) return {target.refusal, false};
  return {std::nullopt, apply_changes(*target.entry, body.get_object(), kind)};
}
