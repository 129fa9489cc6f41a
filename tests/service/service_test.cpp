// Request and answer conventions, routing, the page and static files.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "store/json_codec.h"
#include "support/files.h"
#include "support/test_service.h"

namespace fs = std::filesystem;

namespace {

// Exact body of a plain success answer, line feed included.
const char* OK = "{\"ok\":true}\n";

// Each test starts from a file with empty periods and goals, and before keeps its exact text so
// expect_unchanged compares byte for byte.
class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.write_doc(J(R"({"periods": {}, "goals": []})"));
    before = *s.raw();
  }
  void expect_unchanged() { EXPECT_EQ(*s.raw(), before); }
  TestService s;
  std::string before;
};

// Three wrong types and an empty one are refused with 415 and leave the file as it was.
TEST_F(ServiceTest, BodiesNotDeclaredAsJsonAre415AndChangeNothing) {
  for (const char* ctype :
       {"text/plain", "application/x-www-form-urlencoded", "application/jsonx", ""}) {
    Reply r = s.post("/api/goal/add", R"({"name": "x"})", ctype);
    EXPECT_EQ(r.status, 415) << ctype;
    // rfind with position 0 is a prefix test: the error answer is an HTML page.
    EXPECT_EQ(r.content_type.rfind("text/html", 0), 0u);
  }
  expect_unchanged();
}

TEST_F(ServiceTest, DeclaredJsonIsAcceptedWithParametersSuffixesAndAnyCase) {
  // A charset parameter, mixed case and a +json suffix all count as JSON.
  for (const char* ctype : {"application/json", "application/json; charset=utf-8",
                            "Application/JSON", "application/vnd.velmora+json"})
    EXPECT_EQ(s.post("/api/goal/add", R"({"name": "x"})", ctype).body, OK) << ctype;
}

TEST_F(ServiceTest, BodiesThatDoNotParseAre400AndChangeNothing) {
  // The cases are an unclosed object, an empty body, a second value after the first, a lone
  // surrogate escape, a raw NUL (the length 15 keeps it), 100,000 nested arrays and a name of 64
  // nested arrays.
  for (const std::string& raw : std::vector<std::string>{
           "{", "", "{\"a\": 1} {}", "[\"\\ud800\"]", std::string("{\"name\": \"a\0b\"}", 15),
           std::string(100000, '[') + std::string(100000, ']'),
           "{\"name\": " + std::string(64, '[') + std::string(64, ']') + "}"})
    EXPECT_EQ(s.post("/api/goal/add", raw).status, 400) << raw.substr(0, 30);
  expect_unchanged();
}

TEST_F(ServiceTest, AStrictRouteWithABodyThatIsNotAnObjectIs500AndChangesNothing) {
  // Each body parses but is not an object, so the goal route fails with 500, and the answer must
  // not echo the word name from the failure.
  for (const char* raw : {"null", "[]", "[{\"name\": 1}]", "\"name\"", "0", "true"}) {
    Reply r = s.post("/api/goal/add", raw);
    EXPECT_EQ(r.status, 500) << raw;
    EXPECT_EQ(r.body.find("name"), std::string::npos)
        << "the failure's text must not reach the answer";
  }
  expect_unchanged();
}

TEST_F(ServiceTest, RoutesWithoutABodyIgnoreItAndItsContentType) {
  // The heartbeat takes no body, so even an unparsable one declared as JSON is answered with OK.
  for (const auto& [body, ctype] : std::vector<std::pair<std::string, std::string>>{
           {"", ""}, {"whatever", "text/plain"}, {"{", "application/json"}})
    EXPECT_EQ(s.post("/api/heartbeat", body, ctype).body, OK);
  expect_unchanged();
}

TEST_F(ServiceTest, UnknownPathsAre404AndWrongMethods405) {
  // Known paths with a method they lack are 405; unknown paths, a trailing slash and a change of
  // case are 404.
  const std::tuple<const char*, const char*, int> cases[] = {
      {"GET", "/api/save", 405},     {"POST", "/api/data", 405},
      {"PUT", "/api/goal/add", 405}, {"DELETE", "/api/meta", 405},
      {"GET", "/api/nothing", 404},  {"POST", "/api/goal/add/", 404},
      {"GET", "/API/DATA", 404},     {"POST", "/static/app.css", 405}};
  for (const auto& [method, path, status] : cases) {
    // Each case sends a valid JSON body, so the status comes from routing alone.
    Reply r = s.request(method, path, "{}", "application/json");
    EXPECT_EQ(r.status, status) << method << " " << path;
    EXPECT_EQ(r.content_type.rfind("text/html", 0), 0u);
  }
  expect_unchanged();
}

TEST_F(ServiceTest, AQueryStringIsIgnored) {
  // The query is dropped before routing, and the goal's name comes from the body, not from name=q.
  EXPECT_EQ(s.get("/api/data?current_period=zzz&x=1").body, s.get("/api/data").body);
  EXPECT_EQ(
      s.request("POST", "/api/goal/add?name=q", R"({"name": "body"})", "application/json").body,
      OK);
  EXPECT_EQ(s.doc().at("goals").at(0).at("name"), "body");
}

TEST_F(ServiceTest, OnlyRequestsNamingThisServiceAreServed) {
  for (const char* host :
       {"evil.example", "evil.example:5050", "127.0.0.1.evil.example", "127.0.0.1", ""}) {
    Reply r = s.request("POST", "/api/save", "{}", "application/json", {{"Host", host}});
    EXPECT_EQ(r.status, 403) << host;
    r = s.request("GET", "/api/data", "", "", {{"Host", host}});
    EXPECT_EQ(r.status, 403) << host;
    EXPECT_EQ(r.body.find("periods"), std::string::npos);
  }
  expect_unchanged();
  // Port 0 differs from the service's port, so localhost with it is refused too.
  EXPECT_EQ(
      s.request("GET", "/api/data", "", "", {{"Host", "localhost:" + std::to_string(0)}}).status,
      403);
}

TEST(CrossSite, RequestsFromAnotherOriginAreRefusedBeforeTheyRun) {
  std::atomic<int> restarts{0};
  TestService s(RouteTable{no_document("POST", "/api/restart", BodyRule::None, [&](const Request&) {
    ++restarts;
    return ok_unchanged();
  })});
  const std::string port = std::to_string(s.port()), other = std::to_string(s.port() + 1);
  const std::pair<std::string, int> cases[] = {
      {"http://evil.example", 403},
      {"null", 403},
      {"", 403},
      {"https://127.0.0.1:" + port, 403},
      {"http://127.0.0.1:" + other, 403},
      {"http://localhost.evil.example:" + port, 403},
      {"http://127.0.0.1:" + port, 200},
      {"http://localhost:" + port, 200},
  };
  for (const auto& [origin, status] : cases) {
    // A form may post text/plain across sites without asking first.
    Reply r = s.request("POST", "/api/restart", "x", "text/plain", {{"Origin", origin}});
    EXPECT_EQ(r.status, status) << origin;
  }
  EXPECT_EQ(restarts, 2);
  EXPECT_EQ(s.post("/api/restart", "", "").status, 200);  // no Origin: not a cross-site request

  // A read carrying a foreign Origin is refused as well, so the private name never leaves.
  TestService app;
  app.write_doc(J(R"({"user_name": "private"})"));
  Reply r = app.request("GET", "/api/data", "", "", {{"Origin", "http://evil.example"}});
  EXPECT_EQ(r.status, 403);
  EXPECT_EQ(r.body.find("private"), std::string::npos);
}

TEST_F(ServiceTest, AnswersSortKeysAndEscapeNonAsciiWhileTheFileKeepsItsOrder) {
  s.write_doc(
      J("{\"periods\": {\"b\": {\"y\": 1, \"x\": 2}, \"a\": {}}, \"currency\": {\"symbol\": "
        "\"\xC2\xA3\"}}"));
  std::string file = *s.raw();
  Reply r = s.get("/api/data");
  EXPECT_LT(r.body.find("\"a\":{}"), r.body.find("\"b\":{\"x\":2,\"y\":1}"));
  EXPECT_NE(r.body.find("\"symbol\":\"\\u00a3\""), std::string::npos);
  EXPECT_EQ(r.body.back(), '\n');
  EXPECT_EQ(*s.raw(), file);
  EXPECT_LT(file.find("\"b\""), file.find("\"a\""));
}

TEST_F(ServiceTest, ThePageIsSentAsItStandsAndAMissingPageIs500) {
  // The page holds template braces and non-ASCII bytes; it must come back byte for byte, and as a
  // 500 once removed.
  std::string page = "<!doctype html><p>{{ not a template }} \xE2\x82\xAC</p>";
  write_text(s.folder() / "Data" / "templates" / "index.html", page);
  Reply r = s.get("/");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.content_type, "text/html; charset=utf-8");
  EXPECT_EQ(r.body, page);
  fs::remove(s.folder() / "Data" / "templates" / "index.html");
  EXPECT_EQ(s.get("/").status, 500);
}

TEST_F(ServiceTest, StaticFilesAreServedByExtensionAndNothingOutsideTheFolder) {
  fs::path static_dir = s.folder() / "Data" / "static";
  write_text(static_dir / "app.css", "body{}");
  write_text(static_dir / "js" / "main.js", "x()");
  write_text(static_dir / "logo.svg", "<svg/>");
  write_text(static_dir / "blob.bin", "b");
  // An update's half-written file, and a name merely like one.
  write_text(static_dir / "js" / ".velmora-update-8812-3", "half");
  write_text(static_dir / ".velmora-update-notes.txt", "n");
  write_text(s.folder() / "secret.txt", "secret");
  // A link from inside the folder to a file outside it must not be followed.
  fs::create_symlink(s.folder() / "secret.txt", static_dir / "link.txt");
  // Extensions map to types, unknown ones to octet-stream; dot segments, encoded or not, a link, a
  // directory and a doubled slash are all 404.
  const std::tuple<const char*, int, const char*> cases[] = {
      {"/static/app.css", 200, "text/css; charset=utf-8"},
      {"/static/js/main.js", 200, "text/javascript; charset=utf-8"},
      {"/static/logo.svg", 200, "image/svg+xml"},
      {"/static/blob.bin", 200, "application/octet-stream"},
      {"/static/missing.css", 404, nullptr},
      {"/static/js", 404, nullptr},
      {"/static/../velmora_data.json", 404, nullptr},
      {"/static/%2e%2e/velmora_data.json", 404, nullptr},
      {"/static/js/../../secret.txt", 404, nullptr},
      {"/static/..%2fsecret.txt", 404, nullptr},
      {"/static/link.txt", 404, nullptr},
      {"/static//etc/passwd", 404, nullptr},
      {"/static/js/.velmora-update-8812-3", 404, nullptr},
      {"/static/.velmora-update-notes.txt", 200, "text/plain; charset=utf-8"},
  };
  for (const auto& [path, status, ctype] : cases) {
    Reply r = s.get(path);
    EXPECT_EQ(r.status, status) << path;
    if (ctype) {
      EXPECT_EQ(r.content_type, ctype) << path;
    }
    // No answer, refused or not, may contain the secret, the data file or the half-written file.
    EXPECT_EQ(r.body.find("secret"), std::string::npos) << path;
    EXPECT_EQ(r.body.find("periods"), std::string::npos) << path;
    EXPECT_EQ(r.body.find("half"), std::string::npos) << path;
  }
  // Files are read on every request.
  write_text(static_dir / "app.css", "body{color:red}");
  EXPECT_EQ(s.get("/static/app.css").body, "body{color:red}");
}

TEST_F(ServiceTest, HeartbeatAnswersExactlyOkWithALineFeed) {
  Reply r = s.post("/api/heartbeat", "", "");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.content_type, "application/json");
  EXPECT_EQ(r.body, OK);
}

}  // namespace
