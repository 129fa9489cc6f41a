// Where archive members go, and which download addresses are accepted.
#include "update/member_paths.h"

#include <gtest/gtest.h>

#include "update/release_config.h"

namespace {

TEST(MemberTarget, PlacesMembersBelowTheDataFolderOrSkipsThem) {
  struct Case {
    const char* name;
    const char* listed;  // nullptr: skipped
    // Listed keeps dots, double dots and doubled slashes as written, with only backslashes turned
    // into slashes; inside holds the normalized parts.
    std::vector<std::string> inside;
  };
  // Listed gains a Data/ prefix unless the name already starts with Data/ in that exact case, so
  // data/ and a bare Data end up nested. Inside is that path with empty and dot parts dropped and
  // double dots resolved. A member is skipped when the result is not strictly below Data, when it
  // ends in a separator as folder entries do, or when its last part is the one .json name matched
  // case-sensitively, so its .bak and capitalized forms are kept.
  const Case cases[] = {
      {"index.html", "Data/index.html", {"index.html"}},
      {"Data/static/a.css", "Data/static/a.css", {"static", "a.css"}},
      {"Data\\static\\a.css", "Data/static/a.css", {"static", "a.css"}},
      {"data/a.css", "Data/data/a.css", {"data", "a.css"}},
      {"Data", "Data/Data", {"Data"}},
      {"Data/./static//a.css", "Data/./static//a.css", {"static", "a.css"}},
      {"/etc/passwd", "Data//etc/passwd", {"etc", "passwd"}},
      {"a/../b.css", "Data/a/../b.css", {"b.css"}},
      {"Data/../Data/b.css", "Data/../Data/b.css", {"b.css"}},
      {"velmora_data.json.bak", "Data/velmora_data.json.bak", {"velmora_data.json.bak"}},
      {"Velmora_Data.json", "Data/Velmora_Data.json", {"Velmora_Data.json"}},
      {"static/", nullptr, {}},
      {"static\\", nullptr, {}},
      {"velmora_data.json", nullptr, {}},
      {"Data\\x\\velmora_data.json", nullptr, {}},
      {"..", nullptr, {}},
      {"../a.css", nullptr, {}},
      {"Data/..", nullptr, {}},
      {".", nullptr, {}},
      {"", nullptr, {}},
      {"a/../../Data2/x", nullptr, {}},
      {"Data/../../../x", nullptr, {}},
  };
  for (const Case& c : cases) {
    // Every case runs in one loop, so the trace names the member behind a failure.
    SCOPED_TRACE(c.name);
    auto target = member_target(c.name);
    if (!c.listed) {
      EXPECT_FALSE(target);
      continue;
    }
    // ASSERT ends this case before target is dereferenced below.
    ASSERT_TRUE(target);
    EXPECT_EQ(target->listed, c.listed);
    EXPECT_EQ(target->inside, c.inside);
  }
}

TEST(ReleaseAssetUrl, AcceptsOnlyTheRepositorysHttpsAssets) {
  UpdateConfig config{"https://api.github.com", "https://github.com", "acme", "ui", ""};
  // These are accepted despite differing text: host case, an explicit default port 443 and a
  // percent-encoded file name.
  const char* accepted[] = {
      "https://github.com/acme/ui/releases/download/v1.8.0/ui.zip",
      "https://GitHub.com:443/acme/ui/releases/download/v1.8.0/ui%20pack.zip",
  };
  // These are refused: any scheme but https, other or look-alike hosts, userinfo, other ports,
  // another repository or a change in its case, a missing tag or file, extra or empty segments,
  // dot segments even when percent-encoded, encoded slashes, backslashes, a query, a fragment, no
  // scheme, and empty input.
  const char* refused[] = {
      "http://github.com/acme/ui/releases/download/v1.8.0/ui.zip",
      "HTTP://github.com/acme/ui/releases/download/v1.8.0/ui.zip",
      "ftp://github.com/acme/ui/releases/download/v1.8.0/ui.zip",
      "https://github.com.evil.example/acme/ui/releases/download/v1/ui.zip",
      "https://evil.example/acme/ui/releases/download/v1/ui.zip",
      "https://github.com:8443/acme/ui/releases/download/v1/ui.zip",
      "https://github.com@evil.example/acme/ui/releases/download/v1/ui.zip",
      "https://user:pw@github.com/acme/ui/releases/download/v1/ui.zip",
      "https://github.com/acme/ui2/releases/download/v1/ui.zip",
      "https://github.com/acme/UI/releases/download/v1/ui.zip",
      "https://github.com/acme/ui/releases/download/",
      "https://github.com/acme/ui/releases/download/v1/",
      "https://github.com/acme/ui/releases/latest",
      "https://github.com/acme/ui/releases/download/../../../evil/x/releases/download/v1/a.zip",
      "https://github.com/acme/ui/releases/download/v1/./a.zip",
      "https://github.com/acme/ui/releases/download/%2E%2e/x.zip",
      "https://github.com/acme/ui/releases/download/v1%2f..%2fx/a.zip",
      "https://github.com/acme/ui/releases/download/v1\\..\\a.zip",
      "https://github.com/acme/ui/releases/download/v1//a.zip",
      "https://github.com/acme/ui/releases/download/v1/a.zip?x=1",
      "https://github.com/acme/ui/releases/download/v1/a.zip#x",
      "github.com/acme/ui/releases/download/v1/a.zip",
      "",
  };
  for (const char* url : accepted) EXPECT_TRUE(is_release_asset_url(config, url)) << url;
  // The url is streamed into each message because all cases share these two loops.
  for (const char* url : refused) EXPECT_FALSE(is_release_asset_url(config, url)) << url;
}

TEST(ReleaseConfig, NamesTheLatestReleaseOperation) {
  UpdateConfig config{"https://api.github.com", "https://github.com", "acme", "ui", ""};
  // The API base, not the web base, prefixes the path; the two differ here, so this shows which
  // one is used.
  EXPECT_EQ(latest_release_url(config), "https://api.github.com/repos/acme/ui/releases/latest");
}

}  // namespace
