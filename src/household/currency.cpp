/*
 * Looks up currencies by code in a fixed table and stores the chosen one as the household
 * document's currency. api_set_currency checks the body's "currency" in three steps: it must be a
 * text, then three capital letters, then a code in the table. It then replaces the document's
 * "currency" with the record known_currency builds. Each failed step answers 400 with its own
 * message.
 */
#include "household/currency.h"

#include <array>
#include <string>

namespace {

// Views of string literals, so the whole table can be constexpr; the texts are copied only when a
// record is built.
struct Currency {
  std::string_view code, symbol, name;
};

// The list the page offers at setup, with the same symbols and names.
constexpr std::array<Currency, 25> KNOWN = {{
    {"GBP", "\u00a3", "British Pound"},
    {"EUR", "\u20ac", "Euro"},
    {"USD", "$", "US Dollar"},
    {"CAD", "C$", "Canadian Dollar"},
    {"AUD", "A$", "Australian Dollar"},
    {"NZD", "NZ$", "New Zealand Dollar"},
    {"CHF", "CHF", "Swiss Franc"},
    {"SEK", "kr", "Swedish Krona"},
    {"NOK", "kr", "Norwegian Krone"},
    {"DKK", "kr", "Danish Krone"},
    {"PLN", "z\u0142", "Polish Z\u0142oty"},
    {"CZK", "K\u010d", "Czech Koruna"},
    {"HUF", "Ft", "Hungarian Forint"},
    {"JPY", "\u00a5", "Japanese Yen"},
    {"CNY", "\u00a5", "Chinese Yuan"},
    {"INR", "\u20b9", "Indian Rupee"},
    {"SGD", "S$", "Singapore Dollar"},
    {"HKD", "HK$", "Hong Kong Dollar"},
    {"ZAR", "R", "South African Rand"},
    {"BRL", "R$", "Brazilian Real"},
    {"MXN", "MX$", "Mexican Peso"},
    {"TRY", "\u20ba", "Turkish Lira"},
    {"ILS", "\u20aa", "Israeli New Shekel"},
    {"KRW", "\u20a9", "South Korean Won"},
    {"AED", "AED", "UAE Dirham"},
}};

// Only ASCII 'A' to 'Z' count, so "gbp" or "Gbp" fail here before any lookup.
bool three_capitals(std::string_view code) {
  if (code.size() != 3) return false;
  for (char c : code)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

}  // namespace

// Linear scan of the table; the first entry whose code matches is returned.
json::value known_currency(std::string_view code) {
  for (const Currency& c : KNOWN) {
    if (c.code != code) continue;
    json::object record;
    record.reserve(3);
    record.emplace("code", c.code);
    record.emplace("symbol", c.symbol);
    record.emplace("name", c.name);
    return record;
  }
  return nullptr;
}

Answer api_set_currency(Operation& op) {
  json::value code = op.body().get("currency", nullptr);
  if (!code.is_string())
    return refuse("Choose a currency by its three-letter code, such as GBP.", 400);
  std::string_view text = code.get_string();
  if (!three_capitals(text))
    return refuse("A currency code is three capital letters, such as GBP.", 400);
  // "XYZ" passes the shape check but matches no entry, so it gets null here and a 400 naming it.
  json::value record = known_currency(text);
  if (record.is_null())
    return refuse("Velmora does not know the currency " + std::string(text) + ".", 400);
  json::object& doc = op.doc();
  // The currency keeps its place in the document when it has one.
  doc["currency"] = std::move(record);
  return ok();
}
