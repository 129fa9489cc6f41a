// Changing the household's currency after setup.
#include <gtest/gtest.h>

#include <string>

#include "support/household_fixture.h"
#include "support/test_service.h"

namespace {

// A known code replaces the whole currency record with that code's code, symbol and name, keeping
// the key in its place. After a second change, to JPY, undo brings back the SEK record.
TEST(Currency, AKnownCodeStoresItsRecordInPlaceAndUndoTakesItBack) {
  TestService s;
  json::object doc = fixture::household({{"currency", J(R"({"code": "GBP", "symbol": "\u00a3",
                                                          "name": "British Pound"})")}});
  s.write_doc(doc);
  fixture::expect_answer(s.post("/api/currency", R"({"currency": "SEK"})"), 200,
                         J(R"({"ok": true})"));
  json::object want = doc;
  want["currency"] = J(R"({"code": "SEK", "symbol": "kr", "name": "Swedish Krona"})");
  fixture::expect_file(s, want);
  // The key keeps its place among the document's keys.
  EXPECT_EQ(s.doc().as_object().begin()[0].key(), doc.begin()[0].key());

  ASSERT_EQ(s.post("/api/currency", R"({"currency": "JPY"})").status, 200);
  EXPECT_EQ(s.doc().at("currency"),
            J(R"({"code": "JPY", "symbol": "\u00a5", "name": "Japanese Yen"})"));
  ASSERT_EQ(s.post("/api/undo", "{}").status, 200);
  EXPECT_EQ(s.doc().at("currency").at("code"), "SEK");
}

// Three messages split the cases. A currency that is not a string gets the "choose" message. A
// string that is not three capital letters gets the format message, which covers lower case, two
// or four letters, a leading space and an accented capital. A well-formed code that is not known
// gets the "does not know" message. Every case answers 400 and leaves the file's bytes as they
// were.
TEST(Currency, ACodeThatIsNotAKnownCurrencyIsRefusedAndNothingIsWritten) {
  const struct {
    const char* body;
    const char* error;
  } cases[] = {
      {R"({})", "Choose a currency by its three-letter code, such as GBP."},
      {R"({"currency": null})", "Choose a currency by its three-letter code, such as GBP."},
      {R"({"currency": 826})", "Choose a currency by its three-letter code, such as GBP."},
      {R"({"currency": {"code": "SEK"}})",
       "Choose a currency by its three-letter code, such as GBP."},
      {R"({"currency": "sek"})", "A currency code is three capital letters, such as GBP."},
      {R"({"currency": "SE"})", "A currency code is three capital letters, such as GBP."},
      {R"({"currency": " SEK"})", "A currency code is three capital letters, such as GBP."},
      {R"({"currency": "SEKK"})", "A currency code is three capital letters, such as GBP."},
      {R"({"currency": "S\u00c9K"})", "A currency code is three capital letters, such as GBP."},
      {R"({"currency": "XYZ"})", "Velmora does not know the currency XYZ."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    TestService s;
    // write_compact returns the bytes it wrote, and they are compared with the file after the
    // refusal.
    std::string bytes = fixture::write_compact(s, fixture::household());
    fixture::expect_refusal(s.post("/api/currency", c.body), 400, c.error);
    EXPECT_EQ(*s.raw(), bytes);
  }
}

}  // namespace
