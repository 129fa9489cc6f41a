// Changing a stored entry from a body that names its position and only the
// fields to change: the checks every edit makes before it touches anything,
// and applying the fields converted as the entry's add converts them.
#pragma once

#include <boost/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace json = boost::json;

enum class FieldKind {
  Text,    // a JSON text, stored as it is
  Amount,  // a number or a decimal text, stored through fval
  Whole,   // an integral number or a text of digits, stored through to_whole
};

struct EditableField {
  std::string_view key;    // the name the entry's add takes
  std::string_view words;  // how a refusal names it: "budget category"
  FieldKind kind;
  // False for a field the handler applies itself (a rename that other
  // records follow); apply_changes leaves it alone.
  bool stored = true;
};

// One kind of entry: how refusals name it ("An expense") and what an edit may change.
struct EditableKind {
  std::string_view named;
  std::span<const EditableField> fields;
  std::string_view position_key = "index";
};

struct Refusal {
  std::string text;
  int status;
};

inline constexpr std::string_view NOT_AN_OBJECT = "The changes must be a JSON object.";
inline constexpr std::string_view CHOOSE_POSITION = "Choose an entry by its position.";
inline constexpr std::string_view ENTRY_GONE = "That entry no longer exists.";

// 400 when body is not an object, holds a key that is neither the position
// key nor a field of kind, or a field's value is not of its kind; nothing
// when every field can be applied.
std::optional<Refusal> check_changes(const json::value& body, const EditableKind& kind);

// The entry of list (nullptr: there is no list) at the body's position, or
// why not: 400 NOT_AN_OBJECT, 400 CHOOSE_POSITION for a position that is
// absent or not a whole number, check_changes' refusal, 404 ENTRY_GONE for a
// position outside the list. An entry that is not an object fails the request.
struct EditTarget {
  json::object* entry = nullptr;
  std::optional<Refusal> refusal;
};
EditTarget edit_target(const json::value& body, json::array* list, const EditableKind& kind);

// Sets each stored field of kind that body holds on entry, converted; a key
// the entry lacks goes at its end, one it has keeps its place. Gives whether
// any value differs from before. body has passed check_changes.
bool apply_changes(json::object& entry, const json::object& body, const EditableKind& kind);

// A whole edit of an entry that nothing else follows: edit_target, then
// apply_changes. Gives the refusal, or whether anything changed.
struct EditOutcome {
  std::optional<Refusal> refusal;
  bool changed = false;
};
EditOutcome edit_entry(const json::value& body, json::array* list, const EditableKind& kind);
