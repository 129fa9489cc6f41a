// GET /api/check_update against a local HTTPS release service.
#include <netinet/in.h>
#include <sys/socket.h>

#include "update_fixture.h"

namespace update_test {
namespace {

// The path where the local release service answers with the latest release.
const std::string LATEST = "/repos/acme/ui/releases/latest";

class CheckUpdateTest : public UpdateTest {
 protected:
  void serve_release(const json::value& release) {
    // Each call replaces every route, so only this release is served.
    server_.set_routes({{LATEST, {{"body", json::serialize(release)}}}});
  }
  // The check's answer, which must be a failure answered with status 200.
  std::string failure() {
    Reply r = ts().get("/api/check_update");
    EXPECT_EQ(r.status, 200) << r.body;
    json::value v = r.json();
    EXPECT_EQ(v.at("ok"), false) << r.body;
    // Exactly two keys are allowed, ok and error.
    EXPECT_EQ(v.as_object().size(), 2u) << r.body;
    return std::string(v.at("error").as_string());
  }
};

TEST_F(CheckUpdateTest, AnswersTheLatestReleaseAndTheInstalledVersion) {
  // The trailing newline is trimmed in "current". Of the assets, the first whose name ends in
  // lowercase .zip is taken, so UI.ZIP is passed over for ui.zip and other.zip is never reached.
  write_text(data() / "velmora_version.txt", "v1.7.1W\n");
  serve_release(J(R"({"tag_name": "v1.8.0", "body": "Fixes \u00e9", "html_url": "https://x/r",
    "draft": false, "assets": [
      {"name": "notes.txt", "browser_download_url": "https://x/notes.txt"},
      {"name": "UI.ZIP", "browser_download_url": "https://x/UI.ZIP"},
      {"name": "ui.zip", "browser_download_url": "https://x/ui.zip"},
      {"name": "other.zip", "browser_download_url": "https://x/other.zip"}]})"));

  fixture::expect_answer(ts().get("/api/check_update"), 200,
                         J(R"({"ok": true, "latest": "v1.8.0", "notes": "Fixes \u00e9",
                               "url": "https://x/r", "zip_url": "https://x/ui.zip",
                               "current": "v1.7.1W"})"));
  auto seen = server_.requests();
  ASSERT_EQ(seen.size(), 1u);
  // Exactly one request goes out, to the latest-release path, with the checker's user agent.
  EXPECT_EQ(seen[0], J(R"({"path": ")" + LATEST + R"(", "user_agent": "Velmora-UpdateChecker"})"));
}

TEST_F(CheckUpdateTest, TakesTheFirstZipAssetAndFieldsAsReceived) {
  struct Case {
    const char* release;
    const char* answer;  // latest, notes, url, zip_url
  };
  // An empty release yields empty strings; "b.ZIP" does not match; the first match wins even
  // without an address; a bare ".zip" counts as a name; values that are not strings are passed
  // through unchanged.
  const Case cases[] = {
      {R"({})", R"({"latest": "", "notes": "", "url": "", "zip_url": ""})"},
      {R"({"assets": [{"name": "a.txt", "browser_download_url": "u"}, {"name": "b.ZIP"}]})",
       R"({"latest": "", "notes": "", "url": "", "zip_url": ""})"},
      // The walk stops at the first match even when it has no address.
      {R"({"assets": [{"name": "a.zip"}, {"name": "b.zip", "browser_download_url": "u"}]})",
       R"({"latest": "", "notes": "", "url": "", "zip_url": ""})"},
      {R"({"assets": [{"browser_download_url": "u"}, {"name": ".zip", "browser_download_url": "v"}]})",
       R"({"latest": "", "notes": "", "url": "", "zip_url": "v"})"},
      {R"({"tag_name": null, "body": 5, "html_url": [1], "assets": [{"name": "a.zip", "browser_download_url": 7}]})",
       R"({"latest": null, "notes": 5, "url": [1], "zip_url": 7})"},
  };
  for (const Case& c : cases) {
    serve_release(J(c.release));
    json::object expected = J(c.answer).as_object();
    expected["ok"] = true;
    expected["current"] = "v1.7.1W";  // no version file
    fixture::expect_answer(ts().get("/api/check_update"), 200, expected);
  }
}

TEST_F(CheckUpdateTest, FollowsRedirects) {
  server_.set_routes({
      {LATEST, {{"status", 301}, {"headers", {{"Location", "/repositories/7/releases/latest"}}}}},
      {"/repositories/7/releases/latest", {{"body", R"({"tag_name": "v2"})"}}},
  });
  json::value v = ts().get("/api/check_update").json();
  EXPECT_EQ(v.at("ok"), true);
  EXPECT_EQ(v.at("latest"), "v2");
}

TEST_F(CheckUpdateTest, EveryFailureIsAnsweredWithOkFalse) {
  struct Case {
    const char* what;
    json::object route;
    const char* error_has;
  };
  const Case cases[] = {
      {"no release", {{"status", 404}, {"body", R"({"message": "Not Found"})"}}, "404 Not Found"},
      {"server error", {{"status", 502}, {"reason", "Bad Gateway"}}, "502 Bad Gateway"},
      {"not JSON", {{"body", "<html>"}}, "not JSON"},
      {"empty body", {{"body", ""}}, "not JSON"},
      {"not an object", {{"body", "[1]"}}, "not an object"},
      {"assets not a list", {{"body", R"({"assets": {"name": "a.zip"}})"}}, ""},
      {"assets null", {{"body", R"({"assets": null})"}}, ""},
      {"asset not an object", {{"body", R"({"assets": ["a.zip"]})"}}, ""},
      {"name not a text", {{"body", R"({"assets": [{"name": 5}]})"}}, "name"},
      {"redirect to http",
       {{"status", 302}, {"headers", {{"Location", "http://127.0.0.1:9/latest"}}}},
       "Protocol \"http\" not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server_.set_routes({{LATEST, c.route}});
    std::string error = failure();
    EXPECT_NE(error.find(c.error_has), std::string::npos) << error;
    EXPECT_FALSE(error.empty());
  }
}

// The certificate must be one that is trusted and that names the host.
TEST_F(CheckUpdateTest, RefusesAServerWhoseCertificateDoesNotVerify) {
  serve_release(J(R"({"tag_name": "v2"})"));
  // Two ways verification fails: with no ca_file only the system's trust is used, and the other
  // config reaches the same server under a name the certificate does not carry.
  UpdateConfig system_trust = config_;
  system_trust.ca_file = "";
  UpdateConfig other_name = config_;
  other_name.api_base = "https://localhost:" + std::to_string(server_.port());
  for (const UpdateConfig& config : {system_trust, other_name}) {
    // Each config is assigned before its own check runs.
    config_ = config;
    std::string error = failure();
    EXPECT_NE(error.find("certificate"), std::string::npos) << error;
  }
}

TEST_F(CheckUpdateTest, ATimeOutEndsTheCheck) {
  // The service answers long after the check's time-out.
  server_.set_routes({{LATEST, {{"delay", 20}, {"body", R"({"tag_name": "v2"})"}}}});
  std::string error = failure();
  // The check gives up with a Timeout error rather than waiting out the 20-second delay.
  EXPECT_NE(error.find("Timeout"), std::string::npos) << error;
}

// A port that was just free: nothing listens there.
int closed_port() {
  // Binding port 0 makes the system pick a free port; getsockname reads it back and ntohs converts
  // it from network byte order before the socket is closed.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bind(s, reinterpret_cast<sockaddr*>(&a), len);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

TEST_F(CheckUpdateTest, AnUnreachableServiceIsAFailure) {
  config_.api_base = "https://127.0.0.1:" + std::to_string(closed_port());
  std::string error = failure();
  // "onnect" matches the error whether it says "Connect" or "connect".
  EXPECT_NE(error.find("onnect"), std::string::npos) << error;
}

}  // namespace
}  // namespace update_test
