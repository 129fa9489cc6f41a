// The document a data file holds when there is none: DEFAULT_DATA, and the
// defaults added to a loaded document for the keys it lacks.
#pragma once

#include <boost/json.hpp>

namespace json = boost::json;

// The default Currency: GBP, "£", British Pound.
json::object default_currency();

// The default DataDocument, top-level keys in their stored order. Never changed.
extern const json::object DEFAULT_DATA;

// A fresh copy of DEFAULT_DATA.
json::object default_data();

// Appends a fresh default for every top-level key the document lacks, in DEFAULT_DATA's order.
void add_missing_defaults(json::object& doc);
