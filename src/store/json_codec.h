// The document's two text forms: the data file (indented, stored key order)
// and the HTTP answers (compact, keys sorted). Both are pure ASCII.
#pragma once

#include <boost/json.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace json = boost::json;

// Deep enough for any real document, shallow enough that hostile nesting is
// refused by the parser instead of exhausting a thread's stack later.
inline constexpr std::size_t MAX_JSON_DEPTH = 1000;

// Parses UTF-8 JSON text; a repeated key keeps its first place and last value.
// A number with a fraction or an exponent becomes the double nearest to its
// text (beyond the range of doubles, the infinity or zero of its sign).
// Gives nothing for invalid UTF-8, invalid JSON, trailing data, too deep
// nesting, or a whole number beyond the 64-bit ranges.
// Values are allocated from storage (the default heap when none is given).
std::optional<json::value> parse_json(std::string_view text, json::storage_ptr storage = {});

// The same parse for a text that arrives in pieces (as read from a file), so
// that the whole text is never held at once.
class PieceParser {
 public:
  explicit PieceParser(json::storage_ptr storage = {});
  ~PieceParser();
  PieceParser(const PieceParser&) = delete;
  PieceParser& operator=(const PieceParser&) = delete;
  // Takes the next piece of the text; false once the text cannot be valid.
  bool write(std::string_view piece);
  // The value, when the pieces together are exactly one valid JSON text.
  std::optional<json::value> finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The data file form: 2-space indent, ": " after keys, no line break at the end.
// size_hint, when known, spares the output the copies of growing.
std::string write_file_form(const json::value& v, std::size_t size_hint = 0);

// The same text handed to sink in pieces, so that no copy of the whole is held.
using TextSink = std::function<void(std::string_view)>;
void write_file_form(const json::value& v, const TextSink& sink);

// The answer form: compact, keys sorted by code point at every depth, one line feed after.
std::string write_answer_form(const json::value& v, std::size_t size_hint = 0);

// A double as the file writes it: shortest round-trip digits, ".0" for integral
// values, exponent form from 1e16 up and below 1e-4 (e.g. "1e+16", "1e-05").
// Non-finite values are written as null (JSON has no form for them).
void append_double(std::string& out, double d);

// The stored form for the page: compact like an answer, with every object's
// keys in stored order, one line feed after. Written back through a save, it
// gives the same document, its order included.
std::string write_stored_form(const json::value& v, std::size_t size_hint = 0);
