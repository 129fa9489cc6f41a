// Every file call a save makes, failed one at a time through a FaultyFileSystem:
// a failure before the rename leaves the data file byte for byte as it was,
// and no save leaves a file of its own beside it.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "faulty_file_system.h"
#include "scratch.h"
#include "store/json_codec.h"
#include "store/store.h"
#include "support/test_service.h"

namespace fs = std::filesystem;

namespace {

using Call = FaultyFileSystem::Call;

const std::string OLD_TEXT = write_file_form(J(R"({"user_name": "Ann", "config": {}})"));
const std::string UNLOADABLE = "{\"user_name\": \"half written";

// A document whose file form takes several writes.
json::value many_writes_document() {
  return json::object{{"user_name", "Bo"}, {"notes", std::string(std::size_t{1600} << 10, 'n')}};
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// The names a save may have left: its new files and second names. A large
// file's second name goes on a thread of its own, so it is waited for.
std::set<std::string> save_leftovers(const fs::path& folder) {
  std::set<std::string> left;
  for (int wait = 0; wait < 200; ++wait) {
    left.clear();
    for (const std::string& name : names_in(folder))
      if (name.starts_with("velmora_data.json.tmp-") || name.starts_with("velmora_data.json.old-"))
        left.insert(name);
    if (left.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return left;
}

// A data file as a save finds it.
struct Before {
  const char* name;
  std::string text;
  bool loaded;  // loaded by this store before the save, so known to load
};

const Before BEFORES[] = {
    {"a household loaded before", OLD_TEXT, true},
    {"a household not read yet", OLD_TEXT, false},
    {"a file that does not load", UNLOADABLE, false},
    {"a large household loaded before",
     write_file_form(json::object{{"user_name", std::string(std::size_t{2} << 20, 'x')}}), true},
};

struct Attempt {
  bool threw = false;
  std::error_code code;
  std::string text;  // the data file afterwards
  std::set<std::string> leftovers;
  std::size_t set_aside = 0;  // files of the unreadable-* prefix
};

// Saves doc over before in a fresh folder, with the faults that arm sets up.
Attempt save_with(const Before& before, const json::value& doc,
                  const std::function<void(FaultyFileSystem&)>& arm) {
  TempFolder tmp;
  fs::path file = tmp.path() / "velmora_data.json";
  write_text(file, before.text);
  FaultyFileSystem system;
  Store store(tmp.path(), system);
  Store::Held held(store);
  if (before.loaded) store.load_data(held);
  system.reset();
  arm(system);
  Attempt a;
  try {
    store.save_data(held, doc);
  } catch (const std::system_error& e) {
    a.threw = true;
    a.code = e.code();
  }
  a.text = read_text(file);
  a.leftovers = save_leftovers(tmp.path());
  for (const std::string& name : names_in(tmp.path()))
    if (name.starts_with("velmora_data.json.unreadable-")) ++a.set_aside;
  return a;
}

// The calls of a save that goes well, in order.
std::vector<FaultyFileSystem::Made> calls_of_a_save(const Before& before, const json::value& doc) {
  std::vector<FaultyFileSystem::Made> made;
  TempFolder tmp;
  write_text(tmp.path() / "velmora_data.json", before.text);
  FaultyFileSystem system;
  Store store(tmp.path(), system);
  Store::Held held(store);
  if (before.loaded) store.load_data(held);
  system.reset();
  store.save_data(held, doc);
  return system.made();
}

TEST(SaveFaults, AnyFailedCallLeavesTheOldFileOrTheNewOneAndNothingBeside) {
  json::value doc = many_writes_document();
  const std::string new_text = write_file_form(doc);
  for (const Before& before : BEFORES) {
    auto made = calls_of_a_save(before, doc);
    std::size_t rename = 0;
    while (rename < made.size() && made[rename].call != Call::Renameat) ++rename;
    ASSERT_LT(rename, made.size()) << before.name;
    for (std::size_t i = 0; i < made.size(); ++i) {
      SCOPED_TRACE(std::string(before.name) + ", call " + std::to_string(i) + " on " +
                   made[i].what);
      Attempt a = save_with(before, doc, [&](FaultyFileSystem& s) { s.fail_at(i, EIO); });
      EXPECT_EQ(a.leftovers, std::set<std::string>{});
      if (a.threw) {
        EXPECT_EQ(a.code, std::errc::io_error);
      }
      if (i <= rename) {
        // Up to the rename, a failure is either harmless or refuses the
        // save with the old file in place, never read as one that does not load.
        EXPECT_EQ(a.text, a.threw ? before.text : new_text);
        if (before.text != UNLOADABLE) {
          EXPECT_EQ(a.set_aside, 0u);
        } else if (!a.threw) {
          EXPECT_EQ(a.set_aside, 1u);
        }
      } else {
        EXPECT_EQ(a.text, new_text);
      }
    }
  }
}

enum class Outcome {
  Refused,          // throws; the old file as it was
  ReplacedNotSure,  // throws; the new file is in place but may not be on disk
  Saved,            // no failure; the new file in place
};

TEST(SaveFaults, EachStepOfASaveFailingAlone) {
  struct Step {
    const char* name;
    std::size_t before;  // index into BEFORES
    Call call;
    int nth;
    int err;
    Outcome outcome;
    std::size_t set_aside = 0;
    Call also = Call::Readlink;  // a second call failing with it (the first readlink: none is made)
    int also_nth = 0;
  };
  const Step steps[] = {
      {"finding what the data file names", 0, Call::Fstatat, 1, EIO, Outcome::Refused},
      {"opening the folder", 0, Call::Open, 1, EACCES, Outcome::Refused},
      {"opening the old file", 0, Call::Openat, 1, EIO, Outcome::Refused},
      {"the old file's status", 0, Call::Fstat, 1, EIO, Outcome::Refused},
      {"reading the old file", 1, Call::Read, 1, EIO, Outcome::Refused},
      {"reading the old file further", 1, Call::Read, 2, EIO, Outcome::Refused},
      {"creating the new file", 0, Call::Openat, 2, ENOSPC, Outcome::Refused},
      {"giving it the old file's mode", 0, Call::Fchmod, 1, EPERM, Outcome::Refused},
      {"the first write", 0, Call::Write, 1, ENOSPC, Outcome::Refused},
      {"the third write", 0, Call::Write, 3, ENOSPC, Outcome::Refused},
      {"the new file's fsync", 0, Call::Fsync, 1, EIO, Outcome::Refused},
      {"the new file's status", 0, Call::Fstat, 2, EIO, Outcome::Refused},
      {"closing the new file", 0, Call::Close, 2, EIO, Outcome::Refused},
      {"the rename", 0, Call::Renameat, 1, EIO, Outcome::Refused},
      {"the history's index sync, before the folder's", 0, Call::Fsync, 2, EIO, Outcome::Saved},
      {"the folder's fsync", 0, Call::Fsync, 3, EIO, Outcome::ReplacedNotSure},
      {"closing the old file after its status", 0, Call::Close, 1, EIO, Outcome::Saved},
      {"checking the file written, after the rename", 0, Call::Fstatat, 2, EIO, Outcome::Saved},
      {"making the history folder", 0, Call::Mkdirat, 1, EACCES, Outcome::Saved},
      {"keeping the old file as a version", 0, Call::Linkat, 1, EIO, Outcome::Saved},
      {"... and giving a large old file a second name instead", 3, Call::Linkat, 1, EIO,
       Outcome::Saved, 0, Call::Linkat, 2},
      {"starting the disk on a large new file early", 3, Call::SyncFileRange, 1, EIO,
       Outcome::Saved},
      {"moving a file that does not load aside", 2, Call::Linkat, 1, EIO, Outcome::Refused},
      {"moving it aside where the folder has no hard links", 2, Call::Linkat, 1, EPERM,
       Outcome::Saved, 1},
      {"... and the rename that stands in fails", 2, Call::Renameat2, 1, EIO, Outcome::Refused},
  };
  json::value doc = many_writes_document();
  json::value large = json::object{{"user_name", std::string(std::size_t{3} << 20, 'y')}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const Before& before = BEFORES[step.before];
    const json::value& saved = step.before == 3 ? large : doc;
    Attempt a = save_with(before, saved, [&](FaultyFileSystem& s) {
      s.fail(step.call, step.nth, step.err);
      if (step.also_nth) s.fail(step.also, step.also_nth, step.err);
      if (step.call == Call::Renameat2) s.fail(Call::Linkat, 1, EPERM);
    });
    EXPECT_EQ(a.threw, step.outcome != Outcome::Saved);
    if (a.threw) {
      EXPECT_EQ(a.code, std::error_code(step.err, std::generic_category()));
    }
    EXPECT_EQ(a.text, step.outcome == Outcome::Refused ? before.text : write_file_form(saved));
    EXPECT_EQ(a.leftovers, std::set<std::string>{});
    EXPECT_EQ(a.set_aside, step.set_aside);
  }
}

TEST(SaveFaults, WritesCutShortAreContinuedUntilTheWholeTextIsWritten) {
  json::value doc = json::object{{"user_name", "Cy"}, {"names", json::array{"a", "b", "c"}}};
  Attempt a = save_with(BEFORES[0], doc, [](FaultyFileSystem& s) { s.cut_writes_short(); });
  EXPECT_FALSE(a.threw);
  EXPECT_EQ(a.text, write_file_form(doc));
}

TEST(SaveFaults, TheStoreSavesAgainOnceTheFaultIsGone) {
  TempFolder tmp;
  write_text(tmp.path() / "velmora_data.json", OLD_TEXT);
  FaultyFileSystem system;
  Store store(tmp.path(), system);
  Store::Held held(store);
  store.load_data(held);
  json::value first = J(R"({"user_name": "first"})");
  system.fail(Call::Renameat, 1, EIO);
  EXPECT_THROW(store.save_data(held, first), std::system_error);
  // The next operation's load and save see the file as it really is.
  EXPECT_EQ(store.load_data(held).at("user_name"), "Ann");
  json::value second = J(R"({"user_name": "second"})");
  store.save_data(held, second);
  EXPECT_EQ(read_text(tmp.path() / "velmora_data.json"), write_file_form(second));
  EXPECT_EQ(names_in(tmp.path()), (std::set<std::string>{"velmora_data.json", "velmora_history"}));
}

}  // namespace
