// Start-up files: legacy names, the version file and what ended saves left.
#include "app/startup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "store/store.h"

namespace fs = std::filesystem;

namespace {

using Contents = std::map<std::string, std::string>;

// A temporary installation folder holding the files it is given.
class Folder {
 public:
  // Makes a fresh directory from a mkdtemp template under the system temp folder, so each Folder
  // has its own path. A failure throws rather than leaving path_ unset. Every given file is then
  // written through write, which also makes any folders named in the file's path.
  explicit Folder(const Contents& files = {}) {
    std::string tmpl = (fs::temp_directory_path() / "velmora-startup-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    for (const auto& [name, text] : files) write(name, text);
  }
  // Uses the error_code overload of remove_all so the destructor never throws, even when a test
  // leaves something behind that cannot be removed.
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

  // Names may hold slashes, such as "Data/velmora_version.txt", so the parent folders are made
  // first. Writing in binary keeps the bytes exactly as given, which lets tests compare read
  // results byte for byte.
  void write(const std::string& name, const std::string& text) const {
    fs::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary) << text;
  }
  // The file's bytes, or nothing when it does not exist.
  std::optional<std::string> read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    // A stream that did not open, as for a missing file, gives nullopt rather than an empty
    // string.
    if (!in) return std::nullopt;
    std::ostringstream s;
    // Copies the whole file through its buffer. An empty file gives an empty string, not nullopt,
    // and the empty version file test relies on that difference.
    s << in.rdbuf();
    return s.str();
  }

 private:
  fs::path path_;
};

using Files = std::map<std::string, std::optional<std::string>>;

// Each case lists the files before the migration and the expected contents after it; nullopt in
// after means that name must not exist. The cases show that a legacy name moves only when its new
// name is free, and that each pair of names is decided on its own.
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
  // Each case gets a fresh Folder, so no case sees another's files; SCOPED_TRACE names the case in
  // any failure.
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

// With no Data folder, write_version_file creates the folder and the file holding "v1.7.1W". A
// second call finds the file there and leaves its bytes alone. get_installed_version reports the
// file's text without its line break, so "v1.8.0\n" gives "v1.8.0".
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

// An existing empty file counts as present: it is not filled in, and the installed version read
// from it is empty.
TEST(VersionFile, AnEmptyOneStaysEmptyAndGivesAnEmptyVersion) {
  Folder folder(Contents{{"Data/velmora_version.txt", ""}});
  Store store(folder.path());
  write_version_file(store);
  EXPECT_EQ(folder.read("Data/velmora_version.txt"), "");
  EXPECT_EQ(store.get_installed_version(), "");
}

// write_version_file must not throw here, must leave the blocking file untouched, and the store
// still reports "v1.7.1W".
TEST(VersionFile, AFolderThatCannotBeCreatedIsNoFailure) {
  // A plain file where the Data folder should be.
  Folder folder(Contents{{"Data", "not a folder"}});
  Store store(folder.path());
  EXPECT_NO_THROW(write_version_file(store));
  EXPECT_EQ(folder.read("Data"), "not a folder");
  EXPECT_EQ(store.get_installed_version(), "v1.7.1W");
}

// Start-up removes the names that saves make and nothing else: the user may
// keep files of their own beside the data file.
TEST(Leftovers, OnlyNamesThatSavesGenerateAreRemoved) {
  // Each name is paired with whether start-up removes it. Going by the table, removed names are
  // the data file name followed by ".tmp-" or ".old-" and exactly sixteen lowercase hex digits.
  // Upper case, a non-hex letter, fifteen or seventeen digits, an extra suffix, another infix or
  // another base name all stay.
  const std::pair<const char*, bool> names[] = {
      {"velmora_data.json.tmp-0123456789abcdef", true},
      {"velmora_data.json.old-0123456789abcdef", true},
      {"velmora_data.json.old-ffffffffffffffff", true},
      {"velmora_data.json.old-2024", false},
      {"velmora_data.json.old-january-backup", false},
      {"velmora_data.json.tmp-abc", false},
      {"velmora_data.json.tmp-", false},
      {"velmora_data.json.tmp-0123456789ABCDEF", false},
      {"velmora_data.json.old-0123456789abcdeg", false},
      {"velmora_data.json.tmp-0123456789abcde", false},
      {"velmora_data.json.tmp-0123456789abcdef0", false},
      {"velmora_data.json.tmp-0123456789abcdef.json", false},
      {"velmora_data.json.new-0123456789abcdef", false},
      {"velmora_data.json.unreadable-20260101-000000", false},
      {"budget_data.json.tmp-0123456789abcdef", false},
      {"notes.old-0123456789abcdef", false},
      {"velmora_data.json", false},
  };
  Contents files;
  // Each file holds its own name as text, so a file that stays can be checked against the name it
  // was given.
  for (const auto& [name, removed] : names) files[name] = name;
  Folder folder(files);
  {
    Store store(folder.path());
    store.remove_leftovers(Store::Held(store));
  }
  for (const auto& [name, removed] : names)
    EXPECT_EQ(folder.read(name), removed ? std::nullopt : std::optional<std::string>(name)) << name;
}

// The name of a save's new file, as a save cut off halfway leaves it, is one
// that start-up removes.
TEST(Leftovers, ASaveCutOffHalfwayLeavesANameThatStartUpRemoves) {
  Folder folder(Contents{{"velmora_data.json", "{}"}});
  // The save runs in a forked child, so its death by signal does not end the test process.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Writing past 64 KiB ends the process on the spot, as a kill would.
    rlimit limit{64 << 10, 64 << 10};
    setrlimit(RLIMIT_FSIZE, &limit);
    // With the default action, crossing the limit kills the child with SIGXFSZ instead of failing
    // the write with an error the save could handle.
    signal(SIGXFSZ, SIG_DFL);
    Store store(folder.path());
    try {
      store.save_data(Store::Held(store), json::object{{"user_name", std::string(1 << 20, 'x')}});
    } catch (...) {
    }
    // If the save ever returns or throws, _exit leaves without running the parent's copied exit
    // handlers. The normal exit status it gives then fails the check that follows.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Only a death by SIGXFSZ shows that the save was cut off in the middle of its write.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  // Collects every name except the data file. Exactly one must be left, and it must carry the
  // save's ".tmp-" name.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder.path()))
    if (e.path().filename() != "velmora_data.json") left.push_back(e.path().filename().string());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0].starts_with("velmora_data.json.tmp-")) << left[0];

  {
    // A new Store, as at start-up, removes that file. The data file still holds "{}" because the
    // cut-off save never replaced it.
    Store store(folder.path());
    store.remove_leftovers(Store::Held(store));
  }
  EXPECT_FALSE(fs::exists(folder.path() / left[0])) << left[0];
  EXPECT_EQ(folder.read("velmora_data.json"), "{}");
}

}  // namespace
