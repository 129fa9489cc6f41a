// How the data file is read and replaced when things go wrong: files that
// cannot be read, files that do not load, failed writes and syncs, links, and
// readers that hold the old file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "scratch.h"
#include "store/default_document.h"
#include "store/json_codec.h"
#include "support/files.h"
#include "support/test_service.h"

namespace fs = std::filesystem;

namespace {

// Which fsync calls fail with EIO: none, those on folders or those on files.
enum class FailSync { None, Folders, Files };
std::atomic<FailSync> fail_sync{FailSync::None};

}  // namespace

// Stands in for the C library's fsync in this test executable (the store is
// linked in statically), so that a failing disk can be played.
extern "C" int fsync(int fd) {
  FailSync failing = fail_sync.load();
  struct stat st {};
  if (failing != FailSync::None && ::fstat(fd, &st) == 0 &&
      S_ISDIR(st.st_mode) == (failing == FailSync::Folders)) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

// The names in a folder.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

std::set<std::string> set_aside_names(const fs::path& folder) {
  std::set<std::string> found;
  for (const std::string& name : names_in(folder))
    if (name.starts_with("velmora_data.json.unreadable-")) found.insert(name);
  return found;
}

// The stamp that a file moved aside at time t gets.
std::string stamp_at(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  return stamp;
}

const std::string GOOD = write_file_form(J(R"({"user_name": "Ann", "config": {}})"));

TEST(DataFile, OneThatCannotBeReadFailsReadsAndChangesAndIsLeftAsItIs) {
  const std::pair<const char*, std::function<void(const fs::path&)>> kinds[] = {
      {"folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
  };
  for (const auto& [kind, make] : kinds) {
    TestService s;
    make(s.data_file());
    std::set<std::string> before = names_in(s.folder());
    // A FIFO must not hang a request: the open does not wait for a writer.
    for (const char* path : {"/api/data", "/api/meta"}) {
      Reply r = s.get(path);
      EXPECT_EQ(r.status, 500) << kind << " " << path;
      EXPECT_EQ(r.content_type.rfind("text/html", 0), 0u);
    }
    EXPECT_EQ(s.post_json("/api/goal/add", J(R"({"name": "G"})")).status, 500) << kind;
    EXPECT_EQ(s.post("/api/save", "[1, 2]").status, 500) << kind;
    EXPECT_EQ(names_in(s.folder()), before) << kind;
    EXPECT_EQ(fs::status(s.data_file()).type(),
              std::string(kind) == "fifo" ? fs::file_type::fifo : fs::file_type::directory);
  }
}

// The store's view of a file that it loaded well and then could no longer
// open: the same file identity must not pass for a readable file.
TEST(DataFile, OneThatCanNoLongerBeOpenedFailsLoadsAndSavesEvenAfterAGoodLoad) {
  const std::pair<const char*, std::function<std::string(const fs::path&)>> losses[] = {
      {"no permission (EACCES)",
       [](const fs::path& file) -> std::string {
         // Root reads through any mode; a lesser user does not.
         const passwd* nobody = getpwnam("nobody");
         uid_t uid = nobody ? nobody->pw_uid : 65534;
         if (chmod(file.parent_path().c_str(), 0777) != 0 || chmod(file.c_str(), 0) != 0 ||
             seteuid(uid) != 0)
           return "could not drop the permission";
         return "";
       }},
      {"no descriptors left (EMFILE)",
       [](const fs::path&) -> std::string {
         int lowest_free = dup(0);
         close(lowest_free);
         rlimit limit{static_cast<rlim_t>(lowest_free), static_cast<rlim_t>(lowest_free) + 64};
         if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return "setrlimit failed";
         return "";
       }},
  };
  for (const auto& [loss, lose_access] : losses) {
    TempFolder tmp;
    fs::path file = tmp.path() / "velmora_data.json";
    write_text(file, GOOD);
    std::string problems = in_child([&, &lose = lose_access]() -> std::string {
      Store store(tmp.path());
      Store::Held held(store);
      store.load_data(held);
      std::string problem = lose(file);
      if (!problem.empty()) return problem;
      std::string found;
      try {
        store.load_data(held);
        found += "the load gave a document; ";
      } catch (const std::system_error&) {
      }
      // With a descriptor to spare, the save can open the folder and must
      // still refuse the file it cannot read.
      rlimit limit{};
      getrlimit(RLIMIT_NOFILE, &limit);
      limit.rlim_cur = std::min(limit.rlim_max, limit.rlim_cur + 1);
      setrlimit(RLIMIT_NOFILE, &limit);
      try {
        store.save_data(held, J(R"({"user_name": "replaced"})"));
        found += "the save went through; ";
      } catch (const std::system_error&) {
      }
      return found;
    });
    EXPECT_EQ(problems, "") << loss;
    EXPECT_EQ(read_text(file), GOOD) << loss;
    EXPECT_EQ(names_in(tmp.path()), std::set<std::string>{"velmora_data.json"}) << loss;
  }
}

TEST(DataFile, OneThatDoesNotLoadIsMovedAsideByWhicheverSaveReplacesIt) {
  const std::string bad_files[] = {"{\"user_name\": \"half written", "[1, 2]", "{\"config\": null}",
                                   "{\"user_name\": \"X\xff\"}",
                                   "{\"too_big\": 18446744073709551616}"};
  const std::pair<const char*, const char*> saves[] = {{"/api/goal/add", R"({"name": "G"})"},
                                                       {"/api/save", "[1, 2]"}};
  for (const std::string& bad : bad_files) {
    for (const auto& [route, body] : saves) {
      TestService s;
      s.write_raw(bad);
      EXPECT_EQ(s.get("/api/data").body, write_answer_form(DEFAULT_DATA));
      ASSERT_EQ(s.post(route, body).status, 200) << route << " over " << bad;
      auto aside = set_aside_names(s.folder());
      ASSERT_EQ(aside.size(), 1u) << route << " over " << bad;
      EXPECT_EQ(read_text(s.folder() / *aside.begin()), bad);
      EXPECT_NE(*s.raw(), bad);
      // The file now loads: the next save replaces it with nothing set aside.
      ASSERT_EQ(s.post(route, body).status, 200);
      EXPECT_EQ(set_aside_names(s.folder()).size(), 1u);
    }
  }
}

TEST(DataFile, OneRewrittenInPlaceWithTheSameSizeAndTimesIsCheckedAgain) {
  TestService s;
  std::string good = write_file_form(J(R"({"user_name": "abcdef"})"));
  s.write_raw(good);
  ASSERT_EQ(s.get("/api/data").status, 200);
  struct stat st {};
  ASSERT_EQ(stat(s.data_file().c_str(), &st), 0);
  std::string bad = good;
  bad[bad.find("abcdef")] = '\x01';  // a raw control character: not JSON
  s.write_raw(bad);
  timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, s.data_file().c_str(), times, 0), 0);
  ASSERT_EQ(s.post("/api/save", "{}").status, 200);
  auto aside = set_aside_names(s.folder());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(read_text(s.folder() / *aside.begin()), bad);
}

TEST(DataFile, MovingAsideNeverReplacesAFileOfTheSameName) {
  TestService s;
  std::time_t now = std::time(nullptr);
  // Names taken for every second the save may run in.
  for (std::time_t t = now - 1; t <= now + 5; ++t)
    write_text(s.folder() / ("velmora_data.json.unreadable-" + stamp_at(t)), "older");
  s.write_raw("not json");
  ASSERT_EQ(s.post("/api/save", "{}").status, 200);
  int older = 0, moved = 0;
  for (const std::string& name : set_aside_names(s.folder())) {
    std::string text = read_text(s.folder() / name);
    older += text == "older";
    if (text == "not json") {
      ++moved;
      EXPECT_TRUE(name.ends_with("-2")) << name;
    }
  }
  EXPECT_EQ(older, 7);
  EXPECT_EQ(moved, 1);

  // However many names are taken, the next free one is used.
  s.write_raw("still not json");
  for (std::time_t t = now - 1; t <= now + 5; ++t)
    for (int n = 2; n <= 150; ++n)
      write_text(
          s.folder() / ("velmora_data.json.unreadable-" + stamp_at(t) + "-" + std::to_string(n)),
          "older");
  ASSERT_EQ(s.post("/api/save", "{}").status, 200);
  EXPECT_EQ(*s.raw(), "{}");
  int kept = 0;
  for (const std::string& name : set_aside_names(s.folder())) {
    if (read_text(s.folder() / name) != "still not json") continue;
    ++kept;
    EXPECT_TRUE(name.ends_with("-151")) << name;
  }
  EXPECT_EQ(kept, 1);
}

// A document that does not load, written and replaced over and over, is kept
// once; other contents are each kept.
TEST(DataFile, ContentsAlreadyKeptAsideAreNotKeptAgain) {
  TestService s;
  const std::string bad[] = {R"({"config": 5})", R"({"config": 5})", R"({"config": []})",
                             R"({"config": 5})", R"({"config": []})"};
  std::set<std::string> kept_texts;
  for (const std::string& body : bad) {
    ASSERT_EQ(s.post("/api/save", body).status, 200) << body;
    ASSERT_EQ(s.post_json("/api/goal/add", J(R"({"name": "G"})")).status, 200) << body;
    kept_texts.insert(write_file_form(J(body)));
    std::set<std::string> aside_texts;
    auto aside = set_aside_names(s.folder());
    for (const std::string& name : aside) aside_texts.insert(read_text(s.folder() / name));
    EXPECT_EQ(aside.size(), kept_texts.size()) << body;
    EXPECT_EQ(aside_texts, kept_texts) << body;
  }
  // A copy of other bytes under a taken name does not count as one.
  s.write_raw("not json");
  std::string stamped = *set_aside_names(s.folder()).begin();
  write_text(s.folder() / stamped, "not json!");
  ASSERT_EQ(s.post("/api/save", "{}").status, 200);
  EXPECT_EQ(set_aside_names(s.folder()).size(), 3u);
}

TEST(DataFile, AWriteThatFailsHalfwayLeavesThePreviousFileWholeAndNoOtherFile) {
  TempFolder tmp;
  fs::path file = tmp.path() / "velmora_data.json";
  write_text(file, GOOD);
  std::string problems = in_child([&]() -> std::string {
    // Writes beyond 64 KiB fail with EFBIG instead of killing the process.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{64 << 10, 64 << 10};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit failed";
    Store store(tmp.path());
    try {
      store.save_data(Store::Held(store), json::object{{"user_name", std::string(1 << 20, 'x')}});
    } catch (const std::system_error& e) {
      return e.code() == std::errc::file_too_large ? "" : std::string("other failure: ") + e.what();
    }
    return "the save went through";
  });
  EXPECT_EQ(problems, "");
  EXPECT_EQ(read_text(file), GOOD);
  EXPECT_EQ(names_in(tmp.path()), std::set<std::string>{"velmora_data.json"});
}

TEST(DataFile, AFailedSyncIsAFailedSave) {
  for (FailSync failing : {FailSync::Files, FailSync::Folders}) {
    TestService s;
    s.write_raw(GOOD);
    fail_sync = failing;
    Reply r = s.post_json("/api/goal/add", J(R"({"name": "G"})"));
    fail_sync = FailSync::None;
    EXPECT_EQ(r.status, 500);
    // Before the rename the previous file stays; after it (the folder's sync)
    // the new one is in place, the previous one a version, but the request
    // still failed.
    if (failing == FailSync::Files) {
      EXPECT_EQ(*s.raw(), GOOD);
      EXPECT_EQ(names_in(s.folder()), (std::set<std::string>{"Data", "velmora_data.json"}));
    } else {
      EXPECT_EQ(names_in(s.folder()),
                (std::set<std::string>{"Data", "velmora_data.json", "velmora_history"}));
    }
  }
}

TEST(DataFile, ALinkStaysALinkAndItsTargetIsReplaced) {
  struct Case {
    const char* what;
    bool absolute;
    const char* target_text;  // nothing: the link dangles
  };
  const Case cases[] = {{"absolute link", true, "good"},
                        {"relative link", false, "good"},
                        {"dangling link", false, nullptr}};
  for (const Case& c : cases) {
    TestService s;
    fs::path elsewhere = s.folder() / "elsewhere";
    fs::create_directory(elsewhere);
    fs::path target = elsewhere / "household.json";
    if (c.target_text)
      write_text(target, std::string(c.target_text) == "good" ? GOOD : c.target_text);
    fs::path link_to = c.absolute ? target : fs::path("elsewhere/household.json");
    fs::create_symlink(link_to, s.data_file());
    std::set<std::string> beside_link = names_in(s.folder());

    ASSERT_EQ(s.post("/api/save", R"({"user_name": "new"})").status, 200) << c.what;
    EXPECT_TRUE(fs::is_symlink(s.data_file())) << c.what;
    EXPECT_EQ(fs::read_symlink(s.data_file()), link_to) << c.what;
    EXPECT_EQ(read_text(target), write_file_form(J(R"({"user_name": "new"})"))) << c.what;
    EXPECT_EQ(names_in(s.folder()), beside_link) << c.what;
    // The history of versions goes beside the file replaced.
    std::set<std::string> beside_target{"household.json"};
    if (c.target_text) beside_target.insert("velmora_history");
    EXPECT_EQ(names_in(elsewhere), beside_target) << c.what;
  }
}

// A link may name any file; only a household is replaced through it. A file
// of the data file's own name that does not load is still kept aside.
TEST(DataFile, ALinksTargetThatIsNotAHouseholdIsNeverReplaced) {
  const std::string passwd = "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/:/usr/sbin/nologin\n";
  const std::pair<const char*, std::string> targets[] = {
      {"a system file", passwd},
      {"a config that is not an object", R"({"config": 5})"},
      {"an empty file", ""},
      {"a list", "[1, 2]"}};
  for (const auto& [what, text] : targets) {
    TestService s;
    fs::path elsewhere = s.folder() / "etc";
    fs::create_directory(elsewhere);
    write_text(elsewhere / "passwd", text);
    fs::create_symlink("etc/passwd", s.data_file());
    const std::set<std::string> beside_link = names_in(s.folder());

    EXPECT_EQ(s.get("/api/data").body, write_answer_form(DEFAULT_DATA)) << what;
    EXPECT_EQ(s.post_json("/api/goal/add", J(R"({"name": "G"})")).status, 500) << what;
    EXPECT_EQ(s.post("/api/save", R"({"user_name": "new"})").status, 500) << what;
    EXPECT_EQ(read_text(elsewhere / "passwd"), text) << what;
    EXPECT_EQ(names_in(elsewhere), std::set<std::string>{"passwd"}) << what;
    EXPECT_EQ(names_in(s.folder()), beside_link) << what;
    EXPECT_TRUE(fs::is_symlink(s.data_file())) << what;
  }
  TestService s;
  s.write_raw(passwd);
  ASSERT_EQ(s.post_json("/api/goal/add", J(R"({"name": "G"})")).status, 200);
  auto aside = set_aside_names(s.folder());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(read_text(s.folder() / *aside.begin()), passwd);
}

TEST(DataFile, AReaderOfTheReplacedFileKeepsSeeingTheWholeOldDocument) {
  TestService s;
  s.write_raw(GOOD);
  int reader = open(s.data_file().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  struct stat old_file {};
  fstat(reader, &old_file);
  for (std::size_t size : {10, 100000, 20, 5000}) {
    ASSERT_EQ(s.post_json("/api/save", json::object{{"user_name", std::string(size, 'n')}}).status,
              200);
    struct stat now {};
    stat(s.data_file().c_str(), &now);
    EXPECT_NE(now.st_ino, old_file.st_ino) << "the old file was written in place";
  }
  std::string seen(GOOD.size() + 16, '\0');
  ssize_t n = pread(reader, seen.data(), seen.size(), 0);
  close(reader);
  ASSERT_GE(n, 0);
  seen.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(seen, GOOD);
}

TEST(DataFile, AReplacedLargeFileLeavesNothingBesideTheNewOne) {
  TestService s;
  for (char c : {'a', 'b', 'c'}) {
    json::value doc = json::object{{"user_name", std::string(std::size_t{2} << 20, c)}};
    ASSERT_EQ(s.post_json("/api/save", doc).status, 200);
    EXPECT_EQ(*s.raw(), write_file_form(doc));
  }
  // The old files are kept as versions; where one is freed instead, it is
  // off the request's path, so its second name may stand for a moment.
  const std::set<std::string> only{"Data", "velmora_data.json", "velmora_history"};
  for (int i = 0; i < 500 && names_in(s.folder()) != only; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(names_in(s.folder()), only);
}

TEST(DataFile, TheNewFileKeepsWhoMayReadTheOldOne) {
  TestService s;
  s.write_raw(GOOD);
  for (fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
    fs::permissions(s.data_file(), mode);
    ASSERT_EQ(s.post("/api/save", "{}").status, 200);
    EXPECT_EQ(fs::status(s.data_file()).permissions(), mode);
  }
}

// depth levels of nesting in all: a top-level object whose "deep" holds
// arrays around a number.
std::string nested_document(std::size_t depth) {
  return "{\"deep\": " + std::string(depth - 1, '[') + "1.5" + std::string(depth - 1, ']') + "}";
}

TEST(DataFile, DocumentsAreStoredAtMostSixtyFourLevelsDeep) {
  TestService s;
  s.write_raw(GOOD);
  struct Case {
    const char* route;
    std::string body;
    int status;
  };
  // A goal's name sits three levels down: the document, the list, the goal.
  auto name_levels = [](std::size_t levels) {
    return "{\"name\": " + std::string(levels, '[') + std::string(levels, ']') + "}";
  };
  const Case cases[] = {
      {"/api/save", nested_document(65), 400}, {"/api/goal/add", name_levels(64), 400},
      {"/api/goal/add", name_levels(63), 500}, {"/api/goal/add", name_levels(62), 500},
      {"/api/goal/add", name_levels(61), 200}, {"/api/save", nested_document(64), 200},
  };
  for (const Case& c : cases) {
    std::string before = *s.raw();
    EXPECT_EQ(s.post(c.route, c.body).status, c.status) << c.route << " " << c.body.size();
    if (c.status != 200) {
      EXPECT_EQ(*s.raw(), before) << c.route << " " << c.body.size();
      EXPECT_EQ(names_in(s.folder()), (std::set<std::string>{"Data", "velmora_data.json"}));
    }
  }
  // What the save took loads again, and changes go on.
  EXPECT_EQ(s.get("/api/data").json().at("deep"), J(nested_document(64)).at("deep"));
  ASSERT_EQ(s.post("/api/period/new", "{}").status, 200);
  ASSERT_EQ(s.post_json("/api/goal/add", J(R"({"name": "G"})")).status, 200);
  EXPECT_EQ(s.doc().at("deep"), J(nested_document(64)).at("deep"));
}

// Files deeper than a document may now be, from before the bound, still load;
// they are not written again as they stand.
TEST(DataFile, OlderFilesNestedDeeperStillLoad) {
  TestService s;
  const std::string deep = write_file_form(J(nested_document(500)));
  s.write_raw(deep);
  EXPECT_EQ(s.get("/api/data").json().at("deep"), J(nested_document(500)).at("deep"));
  EXPECT_EQ(s.post_json("/api/goal/add", J(R"({"name": "G"})")).status, 500);
  EXPECT_EQ(*s.raw(), deep);
  EXPECT_EQ(names_in(s.folder()), (std::set<std::string>{"Data", "velmora_data.json"}));
}

TEST(DataFile, NoSaveWritesAFileLargerThanTheBound) {
  struct Case {
    std::size_t bound;
    std::size_t file_size;  // of the document saved
  };
  const Case cases[] = {
      {4096, 4096},
      {4096, 4097},
      {4096, 100000},
      // Past the first of the pieces the file is written in.
      {std::size_t{600} << 10, std::size_t{2} << 20},
      {std::size_t{2} << 20, std::size_t{2} << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.file_size) + " bytes against " + std::to_string(c.bound));
    TestService s;
    s.write_raw(GOOD);
    {
      s.store().set_max_file_size(Store::Held(s.store()), c.bound);
    }
    const std::string skeleton = write_file_form(json::object{{"user_name", ""}});
    json::value doc = json::object{{"user_name", std::string(c.file_size - skeleton.size(), 'x')}};
    ASSERT_EQ(write_file_form(doc).size(), c.file_size);
    bool fits = c.file_size <= c.bound;
    EXPECT_EQ(s.post_json("/api/save", doc).status, fits ? 200 : 500);
    EXPECT_EQ(*s.raw(), fits ? write_file_form(doc) : GOOD);
    // The old file's second name may stand for a moment after a large save.
    std::set<std::string> beside{"Data", "velmora_data.json"};
    if (fits) beside.insert("velmora_history");
    for (int i = 0; i < 500 && names_in(s.folder()) != beside; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(names_in(s.folder()), beside);
  }
  TempFolder tmp;
  EXPECT_EQ(Store(tmp.path()).max_file_size(), std::size_t{512} << 20);
}

// A number beyond the range of doubles has no value to store: taken as
// received it is refused, read as an amount it is 0.0 like any number that is
// not finite. One merely written with a long exponent has a value.
TEST(DataFile, NumbersAreNeverStoredAsAnotherValue) {
  TestService s;
  s.write_raw(GOOD);
  for (std::string beyond : {"1e400", "-1e400", "1.7976931348623159e308", "2e99999999999"}) {
    EXPECT_EQ(s.post("/api/save", R"({"n": )" + beyond + "}").status, 400) << beyond;
    EXPECT_EQ(s.post("/api/goal/add", R"({"name": )" + beyond + "}").status, 400) << beyond;
    EXPECT_EQ(*s.raw(), GOOD) << beyond;
  }
  ASSERT_EQ(s.post("/api/goal/add", R"({"name": "G", "target": -2e99999999999})").status, 200);
  EXPECT_EQ(s.doc().at("goals").as_array().back().at("target"), J("0.0"));
  s.write_raw(GOOD);
  ASSERT_EQ(s.post("/api/save", R"({"n": [0e99999999999999999999, 1e-2147483648, 5e-324, 1e-400]})")
                .status,
            200);
  EXPECT_EQ(s.doc().at("n"), J("[0.0, 0.0, 5e-324, 0.0]"));

  // Results that are not finite are refused, with nothing written.
  ASSERT_EQ(
      s.post("/api/save", R"({"goals": [{"name": "G", "target": 1, "current": 1.7e308}]})").status,
      200);
  const std::string before = *s.raw();
  for (std::string amount : {"1.7e308", "\"1.7e308\""}) {
    EXPECT_EQ(s.post("/api/goal/contribute", R"({"index": 0, "amount": )" + amount + "}").status,
              500)
        << amount;
    EXPECT_EQ(*s.raw(), before) << amount;
    EXPECT_EQ(names_in(s.folder()),
              (std::set<std::string>{"Data", "velmora_data.json", "velmora_history"}));
  }
}

TEST(DataFile, NumbersReadBackAsTheSameDoubles) {
  TestService s;
  const std::string text = R"({"amounts": [225.82999999999998, 0.1, 1e-05, 1e+16, -0.0, 0]})";
  s.write_raw(text);
  ASSERT_EQ(s.post_json("/api/goal/add", J(R"({"name": "G"})")).status, 200);
  EXPECT_NE(s.raw()->find("\"amounts\": [\n    225.82999999999998,\n    0.1,\n    1e-05,\n"
                          "    1e+16,\n    -0.0,\n    0\n  ]"),
            std::string::npos);
  EXPECT_EQ(s.post("/api/save", "{\"n\": 18446744073709551616}").status, 400);

  // Stored files read as bodies do: long exponents included, beyond range not at all.
  const std::pair<std::string, const char*> files[] = {
      {R"({"n": [0e99999999999999999999, -1e-2147483648, 1e-0000000000000000000001]})",
       "[0.0, -0.0, 0.1]"},
      {R"({"n": [1, 1e400]})", nullptr},
      {R"({"n": [1e99999999999]})", nullptr},
  };
  for (const auto& [file, numbers] : files) {
    s.write_raw(file);
    if (numbers) {
      EXPECT_EQ(s.get("/api/data").json().at("n"), J(numbers)) << file;
    } else {
      EXPECT_EQ(s.get("/api/data").body, write_answer_form(DEFAULT_DATA)) << file;
    }
  }
}

TEST(DataFile, MemoryForALargeDocumentIsGivenBackAfterASmallOne) {
  TempFolder tmp;
  Store store(tmp.path());
  Store::Held held(store);
  auto load = [&] {
    std::span<unsigned char> memory = store.document_arena(held);
    json::monotonic_resource arena(memory.data(), memory.size());
    store.load_data(held, json::storage_ptr(&arena));
  };
  json::array big;
  for (int i = 0; i < 200000; ++i) big.push_back(json::object{{"amount", i + 0.5}, {"n", "e"}});
  store.save_data(held, json::object{{"big", std::move(big)}});
  load();
  load();
  EXPECT_GT(store.retained_bytes(), std::size_t{16} << 20);
  store.save_data(held, json::object{{"user_name", "small"}});
  load();
  load();
  EXPECT_LT(store.retained_bytes(), std::size_t{4} << 20);
}

}  // namespace
