// POST /api/update/download against a local HTTPS release service.
#include "update_fixture.h"

namespace update_test {
namespace {

// The answer for a body that carries no usable zip_url.
const json::value NO_ZIP_URL = J(R"({"ok": false, "error": "No zip_url provided"})");

class DownloadUpdateTest : public UpdateTest {
 protected:
  // Each test starts from version v1.7.1W with no trailing newline, so byte comparisons of the
  // file are exact.
  DownloadUpdateTest() { write_text(data() / "velmora_version.txt", "v1.7.1W"); }

  Reply install(const std::string& url, const json::value& new_version = "v1.8.0") {
    // new_version defaults to v1.8.0, which a successful install writes into the version file.
    return ts().post_json("/api/update/download", {{"zip_url", url}, {"new_version", new_version}});
  }
  // The install's answer, which must be a failure with status 500; the
  // version file must be untouched.
  std::string failure(const Reply& r) {
    EXPECT_EQ(r.status, 500) << r.body;
    json::value v = r.json();
    EXPECT_EQ(v.at("ok"), false) << r.body;
    EXPECT_EQ(v.as_object().size(), 2u) << r.body;
    // Every failed install must leave the version file as it was.
    EXPECT_EQ(read_text(data() / "velmora_version.txt"), "v1.7.1W");
    return std::string(v.at("error").as_string());
  }
  std::string version() { return read_text(data() / "velmora_version.txt"); }
  // What an install left beside the Data folder (its staging or old folder).
  std::vector<std::string> beside_data() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(ts().folder()))
      if (e.path().filename().string().starts_with("Data.")) names.push_back(e.path().string());
    return names;
  }
  fs::path zip_file() const { return work_.path() / "made.zip"; }
};

TEST_F(DownloadUpdateTest, InstallsTheMembersByTheirRules) {
  write_text(data() / "static" / "app.css", "old css");
  write_text(data() / "static" / "kept.js", "kept");
  std::string outside = ts().folder().filename().string() + "-climbed.txt";
  // Names with or without a Data/ prefix land under Data, backslashes act as separators, and
  // directory entries write nothing. The data file is skipped both at the top and under backup/,
  // and any name that climbs with .., even one that comes back in through a sibling Data2, is
  // skipped too. The member after all of these is still installed.
  std::string archive = make_zip(zip_file(), {
                                                 {"templates/index.html", "<p>new page</p>"},
                                                 {"Data/static/app.css", "new css"},
                                                 {"Data\\static\\x.css", "x"},
                                                 {"static/", "", true},
                                                 {"static\\sub\\", "", true},
                                                 {"velmora_data.json", "{}"},
                                                 {"backup/velmora_data.json", "{}"},
                                                 {"../escape.txt", "out"},
                                                 {"Data/../../" + outside, "out"},
                                                 {"Data/../Data2/y.txt", "out"},
                                                 {"static/later.js", "later"},
                                             });
  server_.set_routes({{asset_path("ui.zip"), archive_route("ui.zip", archive)}});

  // extracted lists the written members in archive order, with a Data/ prefix and forward slashes.
  fixture::expect_answer(install(asset_url("ui.zip")), 200, J(R"({"ok": true,
      "extracted": ["Data/templates/index.html", "Data/static/app.css", "Data/static/x.css",
                    "Data/static/later.js"],
      "message": "Update applied. Please restart Velmora."})"));

  // Files the archive lacks, such as kept.js, survive; nothing appears outside Data.
  EXPECT_EQ(
      files_below(ts().folder()),
      (std::vector<std::string>{"Data/static/app.css", "Data/static/kept.js",
                                "Data/static/later.js", "Data/static/x.css",
                                "Data/templates/index.html", "Data/velmora_version.txt"}));
  EXPECT_EQ(read_text(data() / "static" / "kept.js"), "kept");
  EXPECT_EQ(read_text(data() / "templates" / "index.html"), "<p>new page</p>");
  EXPECT_EQ(read_text(data() / "static" / "x.css"), "x");
  // The climbing name would have landed beside the service folder; it must not exist there.
  EXPECT_FALSE(fs::exists(ts().folder().parent_path() / outside));
  EXPECT_EQ(version(), "v1.8.0");
  // The new files and version are in use at once.
  EXPECT_EQ(ts().get("/static/app.css").body, "new css");
  EXPECT_EQ(ts().get("/api/meta").json().at("app_version"), "v1.8.0");
  EXPECT_EQ(ts().get("/").body, "<p>new page</p>");
  // Downloads use the updater's user agent, not the checker's.
  EXPECT_EQ(server_.requests().back(),
            J(R"({"path": ")" + asset_path("ui.zip") + R"(", "user_agent": "Velmora-Updater"})"));
}

TEST_F(DownloadUpdateTest, WritesOnlyANonEmptyTextVersion) {
  std::string archive = make_zip(zip_file(), {{"static/a.css", "a"}});
  server_.set_routes({{asset_path("ui.zip"), archive_route("ui.zip", archive)}});
  for (const json::value& v :
       {json::value(""), json::value(nullptr), json::value(5), json::value(json::array{"v2"})}) {
    EXPECT_EQ(install(asset_url("ui.zip"), v).status, 200);
    EXPECT_EQ(version(), "v1.7.1W") << json::serialize(v);
  }
  EXPECT_EQ(ts().post_json("/api/update/download", {{"zip_url", asset_url("ui.zip")}}).status, 200);
  EXPECT_EQ(version(), "v1.7.1W");
  EXPECT_EQ(install(asset_url("ui.zip"), " v2 \n").status, 200);
  EXPECT_EQ(version(), " v2 \n");
}

TEST_F(DownloadUpdateTest, AVersionFileThatCannotBeWrittenIsIgnored) {
  fs::remove(data() / "velmora_version.txt");
  // A directory in place of the version file makes that write fail; the install still answers 200
  // and the directory stays.
  fs::create_directory(data() / "velmora_version.txt");
  std::string archive = make_zip(zip_file(), {{"static/a.css", "a"}});
  server_.set_routes({{asset_path("ui.zip"), archive_route("ui.zip", archive)}});
  Reply r = install(asset_url("ui.zip"));
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json().at("extracted"), J(R"(["Data/static/a.css"])"));
  EXPECT_TRUE(fs::is_directory(data() / "velmora_version.txt"));
}

TEST_F(DownloadUpdateTest, AnInstallWithoutAddressIsRefused) {
  for (const char* body : {"{}", R"({"zip_url": ""})", R"({"zip_url": null})",
                           R"({"zip_url": false})", R"({"zip_url": {}})", "null", "[]"}) {
    fixture::expect_answer(ts().post("/api/update/download", body), 400, NO_ZIP_URL);
  }
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_EQ(version(), "v1.7.1W");
}

TEST_F(DownloadUpdateTest, FollowsRedirectsThatStayOnHttps) {
  std::string archive = make_zip(zip_file(), {{"static/a.css", "a"}});
  // A 302 to an absolute https address on the same server, then a 307 to a relative path, then the
  // archive: redirect targets need not lie inside the release repository the way the first address
  // must.
  server_.set_routes({
      {asset_path("ui.zip"),
       {{"status", 302}, {"headers", {{"Location", server_.base() + "/cdn/1"}}}}},
      {"/cdn/1", {{"status", 307}, {"headers", {{"Location", "/cdn/2"}}}}},
      {"/cdn/2", archive_route("ui.zip", archive)},
  });
  json::value v = install(asset_url("ui.zip")).json();
  EXPECT_EQ(v.at("extracted"), J(R"(["Data/static/a.css"])"));
  EXPECT_EQ(version(), "v1.8.0");
}

// Addresses that are not HTTPS assets of acme/ui are never fetched.
TEST_F(DownloadUpdateTest, RefusesAddressesOutsideTheReleaseRepository) {
  const std::string host = "127.0.0.1:" + std::to_string(server_.port());
  // Refused: plain http, another repository, .. segments written literally or percent-encoded in
  // either case, the same server named as localhost, an address with user info, and a file URL.
  for (const std::string& url : {
           "http://" + host + asset_path("ui.zip"),
           "https://" + host + "/acme/other/releases/download/v1/ui.zip",
           "https://" + host + "/acme/ui/releases/download/../../../acme/other/x.zip",
           "https://" + host + "/acme/ui/releases/download/%2e%2e/%2E%2E/x.zip",
           "https://localhost:" + std::to_string(server_.port()) + asset_path("ui.zip"),
           "https://user@" + host + asset_path("ui.zip"),
           std::string("file:///etc/passwd"),
       }) {
    SCOPED_TRACE(url);
    EXPECT_NE(failure(install(url)).find("release repository"), std::string::npos);
  }
  // A number, true or an array as zip_url gets 500 with the repository error, unlike the values
  // above that get 400.
  for (const char* body : {R"({"zip_url": 5})", R"({"zip_url": true})", R"({"zip_url": [1]})"}) {
    EXPECT_NE(failure(ts().post("/api/update/download", body)).find("release repository"),
              std::string::npos);
  }
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(DownloadUpdateTest, FailedDownloadsWriteNothing) {
  const std::size_t MiB = 1024 * 1024;
  struct Case {
    const char* what;
    json::object route;
    const char* error_has;
  };
  // The bound is kept both when the answer declares a length over 100 MiB and when it sends that
  // many bytes without declaring a length.
  const Case cases[] = {
      {"missing asset", {{"status", 404}}, "404 Not Found"},
      {"redirect to http",
       {{"status", 302},
        {"headers", {{"Location", "http://127.0.0.1:" + std::to_string(server_.port()) + "/x"}}}},
       "Protocol \"http\" not supported"},
      {"not a ZIP archive", {{"body", "this is not an archive"}}, "ZIP"},
      {"empty body", {{"body", ""}}, "ZIP"},
      {"declared over the bound", {{"zeros", 100 * MiB + 1}}, "larger than 100 MiB"},
      {"sent over the bound",
       {{"zeros", 100 * MiB + 1}, {"declare_length", false}},
       "larger than 100 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server_.set_routes({{asset_path("ui.zip"), c.route}});
    std::string error = failure(install(asset_url("ui.zip")));
    EXPECT_NE(error.find(c.error_has), std::string::npos) << error;
    // After each failure Data holds only the version file: nothing was extracted or staged.
    EXPECT_EQ(files_below(data()), std::vector<std::string>{"velmora_version.txt"});
  }
}

// The install builds the new folder whole before it takes the old one's place:
// a failure halfway leaves the old folder as it was, and nothing beside it.
TEST_F(DownloadUpdateTest, ADamagedMemberLeavesTheDataFolderAsItWas) {
  write_text(data() / "static" / "first.css", "old first");
  write_text(data() / "templates" / "index.html", "<p>old page</p>");
  std::string archive =
      make_zip(zip_file(), {{"templates/index.html", "<p>new page</p>"},
                            {"static/first.css", "first"},
                            {"static/damaged.css", "DAMAGED-CONTENT", false, true},
                            {"static/after.css", "after"}});
  // The stored content appears verbatim in the archive bytes; changing one byte makes that member
  // fail its check while the archive as a whole still opens.
  std::size_t at = archive.find("DAMAGED-CONTENT");
  ASSERT_NE(at, std::string::npos);
  archive[at] = 'X';
  server_.set_routes({{asset_path("ui.zip"), archive_route("ui.zip", archive)}});

  std::string error = failure(install(asset_url("ui.zip")));
  EXPECT_NE(error.find("static/damaged.css"), std::string::npos) << error;
  // first.css keeps its old text even though it comes before the damaged member in the archive.
  EXPECT_EQ(files_below(data()), (std::vector<std::string>{"static/first.css",
                                                           "templates/index.html",
                                                           "velmora_version.txt"}));
  EXPECT_EQ(read_text(data() / "static" / "first.css"), "old first");
  EXPECT_EQ(ts().get("/").body, "<p>old page</p>");
  // No staging or old folder is left beside Data.
  EXPECT_EQ(beside_data(), std::vector<std::string>{});
}

// A Data folder that is a link: the folder it names gets the new files, and
// the link stays a link.
TEST_F(DownloadUpdateTest, ALinkedDataFolderIsReplacedWhereItLeads) {
  fs::path real = work_.path() / "real-data";
  // Data becomes a symbolic link to a folder elsewhere.
  fs::rename(data(), real);
  fs::create_directory_symlink(real, data());
  std::string archive = make_zip(zip_file(), {{"static/a.css", "a"}});
  server_.set_routes({{asset_path("ui.zip"), archive_route("ui.zip", archive)}});
  EXPECT_EQ(install(asset_url("ui.zip")).status, 200);
  EXPECT_TRUE(fs::is_symlink(data()));
  EXPECT_EQ(read_text(real / "static" / "a.css"), "a");
  EXPECT_EQ(read_text(real / "velmora_version.txt"), "v1.8.0");
  EXPECT_EQ(ts().get("/static/a.css").body, "a");
  // No staging or old folder is left beside the folder the link leads to.
  for (const auto& e : fs::directory_iterator(work_.path()))
    EXPECT_FALSE(e.path().filename().string().starts_with("real-data.")) << e.path();
}

TEST_F(DownloadUpdateTest, ATruncatedArchiveWritesNothing) {
  std::string archive = make_zip(zip_file(), {{"static/a.css", "a"}, {"static/b.css", "b"}});
  archive.resize(archive.size() - 30);  // into the central directory
  server_.set_routes({{asset_path("ui.zip"), archive_route("ui.zip", archive)}});
  // failure() itself checks the 500 status and that the version file is untouched.
  failure(install(asset_url("ui.zip")));
  EXPECT_EQ(files_below(data()), std::vector<std::string>{"velmora_version.txt"});
}

// The bounds are checked before the first member is written.
TEST_F(DownloadUpdateTest, AnArchivePastItsBoundsWritesNothing) {
  const std::string zeros(70u * 1024 * 1024, '\0');  // three of them unpack past 200 MiB
  std::vector<Member> many{{"static/first.css", "first"}};
  std::vector<std::string> names;
  for (int i = 0; i < 10000; ++i) names.push_back("static/m" + std::to_string(i));
  for (const std::string& n : names) many.push_back({n, "m"});
  struct Case {
    const char* what;
    std::vector<Member> members;
    const char* error_has;
  };
  // Three members of 70 MiB each unpack to 210 MiB, past 200 MiB; many holds 10001 members, one
  // past 10000. In both cases first.css must not appear.
  const Case cases[] = {
      {"too large",
       {{"static/first.css", "first"}, {"a", zeros}, {"b", zeros}, {"c", zeros}},
       "more than 200 MiB"},
      {"too many members", many, "more than 10000 members"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server_.set_routes(
        {{asset_path("ui.zip"), archive_route("ui.zip", make_zip(zip_file(), c.members))}});
    std::string error = failure(install(asset_url("ui.zip")));
    EXPECT_NE(error.find(c.error_has), std::string::npos) << error;
    EXPECT_EQ(files_below(data()), std::vector<std::string>{"velmora_version.txt"});
  }
}

// A link inside Data/ never leads a write outside it.
TEST_F(DownloadUpdateTest, LinksInsideTheDataFolderAreNotFollowed) {
  fs::path outside = work_.path() / "outside";
  write_text(outside / "index.html", "outside page");
  fs::remove_all(data() / "templates");
  // One link replaces the templates folder with a folder outside Data, another replaces app.css
  // with a file outside.
  fs::create_directory_symlink(outside, data() / "templates");
  fs::create_symlink(outside / "index.html", data() / "static" / "app.css");
  std::string archive = make_zip(
      zip_file(),
      {{"static/app.css", "css"}, {"templates/index.html", "page"}, {"static/after.css", "after"}});
  server_.set_routes({{asset_path("ui.zip"), archive_route("ui.zip", archive)}});

  std::string error = failure(install(asset_url("ui.zip")));
  // The linked templates folder is refused and named in the error.
  EXPECT_NE(error.find("templates is a symbolic link"), std::string::npos) << error;
  // The install failed whole: both links stay, and what they lead to is untouched.
  EXPECT_TRUE(fs::is_symlink(data() / "static" / "app.css"));
  EXPECT_TRUE(fs::is_symlink(data() / "templates"));
  EXPECT_EQ(files_below(outside), std::vector<std::string>{"index.html"});
  EXPECT_EQ(read_text(outside / "index.html"), "outside page");
  // after.css, which follows the refused member, is not written either.
  EXPECT_FALSE(fs::exists(data() / "static" / "after.css"));
}

}  // namespace
}  // namespace update_test
