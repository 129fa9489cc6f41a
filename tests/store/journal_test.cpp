// The history of versions under the store: which versions pruning keeps, an
// index lost or damaged, file calls failing, and who may read what it keeps.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "faulty_file_system.h"
#include "scratch.h"
#include "store/json_codec.h"
#include "store/store.h"
#include "support/files.h"
#include "support/test_service.h"

namespace fs = std::filesystem;

namespace {

using Call = FaultyFileSystem::Call;
using Outcome = Journal::Outcome;

const std::string START = "{\"user_name\":  \"Ann\", \"config\": {}}";

std::time_t local_time(int year, int month, int day, int hour) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// A document whose file is the same size for every letter.
json::value named(char letter) {
  return json::object{{"user_name", std::string(40, letter)}};
}

// A data file START in a temporary folder, and a store over it whose file
// calls go through a FaultyFileSystem and whose journal has a clock the test moves.
struct Household {
  TempFolder tmp;
  FaultyFileSystem system;
  std::unique_ptr<Store> store;
  std::shared_ptr<std::time_t> now = std::make_shared<std::time_t>(local_time(2026, 12, 10, 9));

  Household() {
    write_text(file(), START);
    open();
  }
  // A new store over the same folder, as after a restart.
  void open() {
    store = std::make_unique<Store>(tmp.path(), system);
    store->set_journal_clock(Store::Held(*store), [n = now] { return *n; });
  }
  fs::path file() const { return tmp.path() / "velmora_data.json"; }
  fs::path history() const { return tmp.path() / "velmora_history"; }
  void save(const json::value& doc, const std::string& route = "/api/save") {
    store->save_data(Store::Held(*store), doc, route);
  }
  Store::JournalStep undo() { return store->undo(Store::Held(*store), "/api/undo"); }
  Store::JournalStep redo() { return store->redo(Store::Held(*store), "/api/redo"); }
  json::object versions() { return store->versions(Store::Held(*store)); }
  // The ids listed, newest first.
  std::vector<long long> ids() {
    std::vector<long long> out;
    json::object listed = versions();
    for (const auto& day : listed.at("days").as_array())
      for (const auto& v : day.at("versions").as_array()) out.push_back(v.at("id").as_int64());
    return out;
  }
  // The version files in the history folder.
  std::set<std::string> version_files() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(history()))
      if (e.path().extension() == ".json") names.insert(e.path().filename().string());
    return names;
  }
};

TEST(Journal, PruningKeepsTheNewestAndTheFirstOfEachRecentDay) {
  Household h;
  h.store->set_journal_limits(Store::Held(*h.store),
                              {.keep_last = 3, .keep_days = 2, .size_factor = 20, .size_floor = 0});
  // Three saves a day for five days: version n is replaced on day (n-1)/3.
  for (int day = 0; day < 5; ++day) {
    for (int hour : {9, 12, 18}) {
      *h.now = local_time(2026, 12, 10 + day, hour);
      h.save(named(static_cast<char>('a' + day * 3 + hour % 5)));
    }
  }
  // The last three, and the first of the 12th (7), the 13th (10) and the 14th (13).
  EXPECT_EQ(h.ids(), (std::vector<long long>{15, 14, 13, 10, 7}));
  EXPECT_EQ(h.version_files().size(), 5u) << "pruned versions leave the folder";
  json::object listed = h.versions();
  for (const auto& day : listed.at("days").as_array())
    EXPECT_GE(std::string(day.at("day").as_string()), "2026-12-12");
}

TEST(Journal, PruningKeepsTheVersionsWithinTheSizeBoundOldestFirst) {
  struct Case {
    const char* what;
    JournalLimits limits;
    std::vector<long long> kept;
  };
  const std::size_t size = write_file_form(named('a')).size();
  const Case cases[] = {
      {"three times the data file", {.size_factor = 3, .size_floor = 0}, {6, 5, 4}},
      {"a cap of two files", {.size_factor = 20, .size_floor = 0, .size_cap = 2 * size}, {6, 5}},
      {"a floor above the factor", {.size_factor = 1, .size_floor = 4 * size}, {6, 5, 4, 3}},
      {"no room at all: the newest still stays", {.size_factor = 0, .size_floor = 0}, {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Household h;
    h.save(named('z'));  // version 1 is START, of another size
    h.store->set_journal_limits(Store::Held(*h.store), c.limits);
    for (char letter : {'a', 'b', 'c', 'd', 'e'}) h.save(named(letter));
    EXPECT_EQ(h.ids(), c.kept);
    EXPECT_EQ(h.version_files().size(), c.kept.size());
  }
}

TEST(Journal, ALostOrDamagedIndexIsRebuiltFromTheNamesAndTheDataFileIsLeftAlone) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& index)> damage;
    Outcome undo;  // what undo finds afterwards
  };
  const Case cases[] = {
      {"missing", [](const fs::path& index) { fs::remove(index); }, Outcome::Nothing},
      {"a damaged line",
       [](const fs::path& index) {
         std::string text = read_text(index);
         text.insert(text.find('\n') + 1, "{\"id\": \n");
         write_text(index, text);
       },
       Outcome::Nothing},
      {"not JSON at all", [](const fs::path& index) { write_text(index, "\x01\x02"); },
       Outcome::Nothing},
      // An append cut off by a crash loses nothing recorded before it.
      {"a last line cut off",
       [](const fs::path& index) { write_text(index, read_text(index) + "{\"id\": 9, \"ti"); },
       Outcome::Ready},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Household h;
    h.save(named('a'), "/api/goal/add");
    h.save(named('b'), "/api/personal/expense/add");
    const std::string current = read_text(h.file());
    c.damage(h.history() / "index.jsonl");

    h.open();
    json::object listed = h.versions();
    EXPECT_EQ(read_text(h.file()), current);
    const json::array& versions = listed.at("days").at(0).at("versions").as_array();
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0].at("route"), "/api/personal/expense/add");
    EXPECT_EQ(versions[1].at("route"), "/api/goal/add");
    EXPECT_EQ(versions[1].at("time"), "2026-12-10T09:00:00");
    EXPECT_EQ(versions[1].at("size"), START.size());
    EXPECT_EQ(h.undo().outcome, c.undo);
    EXPECT_EQ(read_text(h.file()), c.undo == Outcome::Ready ? write_file_form(named('a')) : current);

    // Changes from here on are undone as usual, and the index is whole again.
    h.save(named('c'));
    h.open();
    EXPECT_EQ(h.ids().size(), c.undo == Outcome::Ready ? 4u : 3u);
    ASSERT_EQ(h.undo().outcome, Outcome::Ready);
    EXPECT_EQ(read_text(h.file()), c.undo == Outcome::Ready ? write_file_form(named('a')) : current);
  }
}

TEST(Journal, AVersionNameGivenToTheDataFileItselfIsDropped) {
  // A save that ended between giving the data file its version name and
  // replacing it leaves that name on the data file as it still is.
  Household h;
  h.save(named('a'));
  ASSERT_EQ(::link(h.file().c_str(), (h.history() / "00000002-20261210-090000-save.json").c_str()),
            0);
  h.open();
  EXPECT_EQ(h.ids(), (std::vector<long long>{1}));
  EXPECT_EQ(h.version_files().size(), 1u);
  EXPECT_EQ(read_text(h.file()), write_file_form(named('a')));
}

// The calls of a save over a household with a history, each failed in turn:
// the save is refused with the old file or done, and the journal stays one
// that lists only kept versions and whose undo either puts back the file
// replaced or refuses.
TEST(Journal, AnyFailedCallLeavesTheSaveAsTheDataFileSaysAndAUsableJournal) {
  const std::string old_text = write_file_form(named('a'));
  const std::string new_text = write_file_form(named('b'));
  std::vector<FaultyFileSystem::Made> made;
  {
    Household h;
    h.save(named('a'));
    h.system.reset();
    h.save(named('b'));
    made = h.system.made();
  }
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE("call " + std::to_string(i) + " on " + made[i].what);
    Household h;
    h.save(named('a'));
    h.system.reset();
    h.system.fail_at(i, EIO);
    bool threw = false;
    try {
      h.save(named('b'));
    } catch (const std::system_error&) {
      threw = true;
    }
    h.system.reset();
    std::string now = read_text(h.file());
    EXPECT_EQ(now, threw && now == old_text ? old_text : new_text);
    for (bool restarted : {false, true}) {
      SCOPED_TRACE(restarted ? "after a restart" : "in the same process");
      if (restarted) h.open();
      std::vector<long long> ids = h.ids();
      EXPECT_EQ(h.version_files().size(), ids.size());
    }
    Store::JournalStep step = h.undo();
    if (step.outcome == Outcome::Ready) {
      EXPECT_EQ(read_text(h.file()), now == new_text ? old_text : START);
    } else {
      EXPECT_EQ(read_text(h.file()), now);
    }
  }
}

TEST(Journal, AnIndexThatCannotBeWrittenLeavesTheSaveDoneAndTheVersionKept) {
  // The index's line is the first write after the data file's rename.
  std::size_t index_write = 0;
  {
    Household h;
    h.save(named('a'), "/api/goal/add");
    h.system.reset();
    h.save(named('b'), "/api/bill/add");
    const auto& made = h.system.made();
    std::size_t i = 0;
    while (i < made.size() && made[i].call != Call::Renameat) ++i;
    while (i < made.size() && made[i].call != Call::Write) ++i;
    ASSERT_LT(i, made.size());
    index_write = i;
  }
  for (bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "in the same process");
    Household h;
    h.save(named('a'), "/api/goal/add");
    h.system.reset();
    h.system.fail_at(index_write, ENOSPC);
    h.save(named('b'), "/api/bill/add");
    h.system.reset();
    EXPECT_EQ(read_text(h.file()), write_file_form(named('b')));
    if (restarted) h.open();
    EXPECT_EQ(h.ids(), (std::vector<long long>{2, 1}));
    Store::JournalStep step = h.undo();
    if (restarted) {
      // What the change wrote was in the line lost: the journal cannot tell
      // its file from one written by anything else.
      EXPECT_EQ(step.outcome, Outcome::ChangedSince);
      EXPECT_EQ(read_text(h.file()), write_file_form(named('b')));
      ASSERT_EQ(h.store->restore_version(Store::Held(*h.store), 2, "/api/versions/restore").outcome,
                Outcome::Ready);
    } else {
      ASSERT_EQ(step.outcome, Outcome::Ready);
      EXPECT_EQ(step.named.route, "/api/bill/add");
    }
    EXPECT_EQ(read_text(h.file()), write_file_form(named('a')));
    // The next record writes the index whole, links included; a restart
    // then reads all of it, and the step back is taken back.
    h.open();
    EXPECT_EQ(h.ids(), (std::vector<long long>{3, 2, 1}));
    EXPECT_EQ((restarted ? h.undo() : h.redo()).outcome, Outcome::Ready);
    EXPECT_EQ(read_text(h.file()), write_file_form(named('b')));
  }
}

TEST(Journal, WhereNoVersionCanBeKeptTheSaveGoesOnAndUndoRefuses) {
  Household h;
  h.save(named('a'));
  h.system.fail(Call::Linkat, 1, EPERM);  // a folder without hard links
  h.save(named('b'));
  EXPECT_EQ(read_text(h.file()), write_file_form(named('b')));
  // The change that wrote the file was not recorded: undoing the one before
  // would throw it away.
  EXPECT_EQ(h.undo().outcome, Outcome::ChangedSince);
  EXPECT_EQ(h.redo().outcome, Outcome::ChangedSince);
  EXPECT_EQ(read_text(h.file()), write_file_form(named('b')));
}

TEST(Journal, WhoMayReadTheHistoryFollowsTheDataFile) {
  struct Case {
    mode_t file, folder;
  };
  for (Case c : {Case{0600, 0700}, Case{0640, 0750}, Case{0644, 0755}}) {
    SCOPED_TRACE(std::to_string(c.file));
    Household h;
    ASSERT_EQ(::chmod(h.file().c_str(), c.file), 0);
    h.save(named('a'));
    h.save(named('b'));
    auto mode = [](const fs::path& p) {
      struct stat st {};
      ::stat(p.c_str(), &st);
      return st.st_mode & 07777;
    };
    EXPECT_EQ(mode(h.history()), c.folder);
    EXPECT_EQ(mode(h.history() / "index.jsonl"), c.file);
    for (const std::string& name : h.version_files()) EXPECT_EQ(mode(h.history() / name), c.file);
    ASSERT_EQ(h.undo().outcome, Outcome::Ready);
    EXPECT_EQ(mode(h.file()), c.file);
  }
}

TEST(Journal, WhatUndoAndRedoWouldDoIsToldForTheFileAsItIs) {
  Household h;
  auto state = [&] { return h.store->journal_state(Store::Held(*h.store)); };
  EXPECT_EQ(state(), J(R"({"undo": null, "redo": null})"));
  h.save(named('a'), "/api/goal/add");
  EXPECT_EQ(state(), J(R"({"undo": {"route": "/api/goal/add", "time": "2026-12-10T09:00:00"},
                           "redo": null})"));
  ASSERT_EQ(h.undo().outcome, Outcome::Ready);
  EXPECT_EQ(state(), J(R"({"undo": null,
                           "redo": {"route": "/api/goal/add", "time": "2026-12-10T09:00:00"}})"));
  write_text(h.file(), START);  // by hand
  EXPECT_EQ(state(), J(R"({"undo": null, "redo": null})"));
}

TEST(Journal, StartUpRemovesOnlyTheIndexsCutOffNewFiles) {
  const std::pair<const char*, bool> names[] = {
      {"index.jsonl.tmp-0123456789abcdef", true},
      {"index.jsonl.tmp-0123456789abcde", false},
      {"index.jsonl.tmp-notes", false},
      {"index.jsonl", false},
      {"00000001-20261210-090000-save.json", false},
  };
  TempFolder tmp;
  for (const auto& [name, removed] : names) write_text(tmp.path() / "velmora_history" / name, name);
  Store store(tmp.path());
  store.remove_leftovers(Store::Held(store));
  for (const auto& [name, removed] : names)
    EXPECT_EQ(fs::exists(tmp.path() / "velmora_history" / name), !removed) << name;
}

}  // namespace
