// Start-up files: legacy names and the version file.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "store/store.h"

namespace fs = std::filesystem;

namespace {

using Contents = std::map<std::string, std::string>;

// A temporary installation folder holding the files it is given.
class Folder {
 public:
  explicit Folder(const Contents& files = {}) {
    std::string tmpl = (fs::temp_directory_path() / "velmora-startup-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    for (const auto& [name, text] : files) write(name, text);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

  void write(const std::string& name, const std::string& text) const {
    fs::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary) << text;
  }
  // The file's bytes, or nothing when it does not exist.
  std::optional<std::string> read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  fs::path path_;
};

using Files = std::map<std::string, std::optional<std::string>>;

TEST(MigrateLegacyFiles, MovesOldNamesOnlyWhenTheNewNameIsFree) {
  struct Case {
    const char* name;
    Contents before;
    Files after;
  };
  const Case cases[] = {
      {"old data file moves",
       {{"budget_data.json", "old"}},
       {{"budget_data.json", std::nullopt}, {"velmora_data.json", "old"}}},
      {"both data files stay",
       {{"budget_data.json", "old"}, {"velmora_data.json", "new"}},
       {{"budget_data.json", "old"}, {"velmora_data.json", "new"}}},
      {"version.txt moves within the installation folder, not into Data",
       {{"version.txt", "v0.9"}, {"Data/velmora_version.txt", "v1.8.0\n"}},
       {{"version.txt", std::nullopt},
        {"velmora_version.txt", "v0.9"},
        {"Data/velmora_version.txt", "v1.8.0\n"}}},
      {"both version files stay",
       {{"version.txt", "a"}, {"velmora_version.txt", "b"}},
       {{"version.txt", "a"}, {"velmora_version.txt", "b"}}},
      {"a blocked row does not stop the next",
       {{"budget_data.json", "old"}, {"velmora_data.json", "new"}, {"version.txt", "v0.9"}},
       {{"budget_data.json", "old"},
        {"velmora_data.json", "new"},
        {"velmora_version.txt", "v0.9"}}},
      {"nothing to move", {}, {{"velmora_data.json", std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder(c.before);
    migrate_legacy_files(folder.path());
    for (const auto& [name, expected] : c.after) EXPECT_EQ(folder.read(name), expected) << name;
  }
}

TEST(MigrateLegacyFiles, AFolderThatCannotBeReadIsNoFailure) {
  EXPECT_NO_THROW(migrate_legacy_files("/nonexistent/velmora"));
}

TEST(VersionFile, IsCreatedOnceWithTheAppVersionAndNeverRewritten) {
  Folder folder;  // no Data folder at all
  Store store(folder.path());
  write_version_file(store);
  EXPECT_EQ(folder.read("Data/velmora_version.txt"), "v1.7.1W");  // no line break after it
  EXPECT_EQ(store.get_installed_version(), "v1.7.1W");

  folder.write("Data/velmora_version.txt", "v1.8.0\n");
  write_version_file(store);
  EXPECT_EQ(folder.read("Data/velmora_version.txt"), "v1.8.0\n");
  EXPECT_EQ(store.get_installed_version(), "v1.8.0");
}

TEST(VersionFile, AnEmptyOneStaysEmptyAndGivesAnEmptyVersion) {
  Folder folder(Contents{{"Data/velmora_version.txt", ""}});
  Store store(folder.path());
  write_version_file(store);
  EXPECT_EQ(folder.read("Data/velmora_version.txt"), "");
  EXPECT_EQ(store.get_installed_version(), "");
}

TEST(VersionFile, AFolderThatCannotBeCreatedIsNoFailure) {
  // A plain file where the Data folder should be.
  Folder folder(Contents{{"Data", "not a folder"}});
  Store store(folder.path());
  EXPECT_NO_THROW(write_version_file(store));
  EXPECT_EQ(folder.read("Data"), "not a folder");
  EXPECT_EQ(store.get_installed_version(), "v1.7.1W");
}

}  // namespace
