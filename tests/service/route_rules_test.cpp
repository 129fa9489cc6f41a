// The rules of the route table that the types alone do not enforce.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/routes.h"
#include "support/test_service.h"

namespace {

Answer writes_anyway(Operation& op) {
  op.doc()["goals"].as_array().push_back("sneaked in");
  return ok();
}

Answer plain_writes(const Request&) {
  return ok();
}

TEST(RouteRules, AWriteAskedForByARouteThatDoesNotChangeTheDocumentIsRefused) {
  RouteTable table = {
      reads("GET", "/reads", BodyRule::None, writes_anyway),
      no_document("POST", "/plain", BodyRule::None, plain_writes),
      changes("POST", "/changes", BodyRule::None, writes_anyway),
  };
  TestService ts(table);
  EXPECT_EQ(ts.get("/reads").status, 500);
  EXPECT_EQ(ts.post("/plain", "").status, 500);
  EXPECT_FALSE(ts.raw().has_value()) << "a refused write must leave no file";
  // The same handler on a route that may change the document writes.
  EXPECT_EQ(ts.post("/changes", "").status, 200);
  EXPECT_NE(ts.raw().value_or("").find("sneaked in"), std::string::npos);
}

TEST(RouteRules, EachMethodAndPathIsInTheTableOnce) {
  Shell shell;
  std::set<std::string> seen;
  for (const Route& r : route_table(shell)) {
    std::string key = std::string(r.method) + " " + std::string(r.path);
    EXPECT_TRUE(seen.insert(key).second) << key << " is in the table twice";
    EXPECT_EQ(r.doc == DocUse::None, std::holds_alternative<RequestHandler>(r.handler)) << key;
  }
}

}  // namespace
