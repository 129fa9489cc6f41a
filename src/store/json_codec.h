// The document's two text forms: the data file (indented, stored key order)
// and the HTTP answers (compact, keys sorted). Both are pure ASCII.
#pragma once

#include <boost/json.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace json = boost::json;

// Deep enough for any real document, shallow enough that hostile nesting is
// refused by the parser instead of exhausting a thread's stack later. Files
// are read up to this depth, so that older files deeper than the next limit
// still load.
inline constexpr std::size_t MAX_JSON_DEPTH = 1000;

// How deep a request body and a stored document may nest (the top-level value
// is level 1; a real household is about 8). The file form indents each level,
// so the depth also bounds how much larger than its text a value's file is.
inline constexpr std::size_t MAX_DOCUMENT_DEPTH = 64;

// A value that the file form cannot hold: nested deeper than allowed, or a
// number that is not finite (JSON has no form for it).
struct UnwritableValue : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses UTF-8 JSON text; a repeated key keeps its first place and last value.
// A number with a fraction or an exponent becomes the double nearest to its
// text, whatever the length of its exponent (below the range of doubles, the
// zero of its sign). Gives nothing for invalid UTF-8, invalid JSON, trailing
// data, nesting deeper than max_depth, a whole number beyond the 64-bit
// ranges, or a number beyond the range of doubles: none has a value that can
// be stored as it was meant. Values are allocated from storage (the default
// heap when none is given).
std::optional<json::value> parse_json(std::string_view text, json::storage_ptr storage = {},
                                      std::size_t max_depth = MAX_JSON_DEPTH);

// The same parse for a text that arrives in pieces (as read from a file), so
// that the whole text is never held at once.
class PieceParser {
 public:
  // The parser keeps exponents in an int. With rewrite_long_exponents, each
  // exponent of more than nine significant digits is read as 999999999 of its
  // sign, which gives the same double (zero or beyond range) for any text
  // shorter than a gigabyte; it costs a pass over every byte, so it is for a
  // second reading of a text that long_exponent() said needs it.
  // With beyond_range_as_infinity, a number beyond the range of doubles reads
  // as the infinity of its sign instead of failing the text.
  explicit PieceParser(json::storage_ptr storage = {}, std::size_t max_depth = MAX_JSON_DEPTH,
                       bool rewrite_long_exponents = false, bool beyond_range_as_infinity = false);
  ~PieceParser();
  PieceParser(const PieceParser&) = delete;
  PieceParser& operator=(const PieceParser&) = delete;
  // Takes the next piece of the text; false once the text cannot be valid.
  bool write(std::string_view piece);
  // The value, when the pieces together are exactly one valid JSON text.
  std::optional<json::value> finish();
  // Whether the text was refused at an exponent too long for the first
  // reading: it may still be valid, read with rewrite_long_exponents.
  bool long_exponent() const;
  // Whether a number beyond the range of doubles was read as an infinity.
  bool saw_infinity() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A request body: parsed as parse_json does, no deeper than a stored document
// may be, except that a number beyond the range of doubles reads as the
// infinity of its sign. An amount read from it is 0.0 like any number that is
// not finite; one taken as received cannot be written (UnwritableValue), and
// beyond_range lets the caller tell that the request, not the operation, was at
// fault.
struct ParsedBody {
  json::value value;
  bool beyond_range = false;
};
std::optional<ParsedBody> parse_body(std::string_view text);

// The data file form: 2-space indent, ": " after keys, no line break at the end.
// size_hint, when known, spares the output the copies of growing.
// Both forms throw UnwritableValue for a number that is not finite.
std::string write_file_form(const json::value& v, std::size_t size_hint = 0);

// The same text handed to sink in pieces, so that no copy of the whole is held.
// Throws UnwritableValue where the value nests deeper than max_depth; the sink
// may have had part of the text by then.
using TextSink = std::function<void(std::string_view)>;
void write_file_form(const json::value& v, const TextSink& sink,
                     std::size_t max_depth = MAX_JSON_DEPTH);

// The answer form: compact, keys sorted by code point at every depth, one line feed after.
std::string write_answer_form(const json::value& v, std::size_t size_hint = 0);

// A double as the file writes it: shortest round-trip digits, ".0" for integral
// values, exponent form from 1e16 up and below 1e-4 (e.g. "1e+16", "1e-05").
// Throws UnwritableValue for a value that is not finite.
void append_double(std::string& out, double d);

// The stored form for the page: compact like an answer, with every object's
// keys in stored order, one line feed after. Written back through a save, it
// gives the same document, its order included.
std::string write_stored_form(const json::value& v, std::size_t size_hint = 0);
