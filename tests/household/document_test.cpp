// The document in stored key order, beside /api/data: what the page's undo
// writes back.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_service.h"

namespace {

// Keys out of sorted order at three depths, an amount written with ".0" and a
// text outside ASCII.
const char* STORED = R"({
  "wage": 2500.0,
  "periods": {
    "March": {"name": "March", "joint_allocated": {"Rent": 900.0, "Bills": 80.5}},
    "May": {"name": "May"},
    "April": {"name": "April"}
  },
  "current_period": "March",
  "currency": {"symbol": "\u00a3", "code": "GBP"}
})";

TEST(DocumentInStoredOrder, IsTheDocumentOfApiDataWithItsKeysInStoredOrder) {
  TestService s;
  s.write_raw(STORED);
  Reply r = s.get("/api/document");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.content_type, "application/json");
  EXPECT_EQ(r.body.back(), '\n');
  EXPECT_EQ(r.body.find('\n'), r.body.size() - 1) << "compact";
  EXPECT_EQ(r.json(), s.get("/api/data").json()) << "the same value, defaults merged";
  const std::string& t = r.body;
  EXPECT_LT(t.find("\"wage\":2500.0"), t.find("\"periods\""));
  EXPECT_LT(t.find("\"March\":"), t.find("\"May\":"));
  EXPECT_LT(t.find("\"May\":"), t.find("\"April\":"));
  EXPECT_LT(t.find("\"Rent\":900.0"), t.find("\"Bills\":80.5"));
  EXPECT_LT(t.find("\"symbol\":\"\\u00a3\""), t.find("\"code\""));
  EXPECT_EQ(*s.raw(), STORED) << "reading writes nothing";
}

TEST(DocumentInStoredOrder, WrittenBackThroughASaveItKeepsTheOrderAndTheNumbers) {
  TestService s;
  s.write_raw(STORED);
  std::string text = s.get("/api/document").body;
  ASSERT_EQ(s.post("/api/save", text).status, 200);
  EXPECT_EQ(s.get("/api/document").body, text);
  std::string file = *s.raw();
  EXPECT_LT(file.find("\"May\""), file.find("\"April\""));
  // The order decides which period is current once the current one goes: the
  // first remaining in stored order, not by name.
  ASSERT_EQ(s.post("/api/period/delete", R"({"name": "March"})").status, 200);
  EXPECT_EQ(s.doc().at("current_period"), "May");
}

TEST(DocumentInStoredOrder, IsReadOnlyAndAMissingFileGivesTheDefaultsWithoutWritingOne) {
  TestService s;
  Reply r = s.get("/api/document");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.json(), s.get("/api/data").json());
  EXPECT_FALSE(s.raw().has_value());
  EXPECT_EQ(s.post("/api/document", "{}").status, 405);
  EXPECT_FALSE(s.raw().has_value());
}

}  // namespace
