// Taking changes back and putting them back, and the kept versions, through
// the routes: whatever comes back is the data file's bytes exactly as they were.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/test_service.h"

namespace fs = std::filesystem;

namespace {

// A household as a person or another program may have written it: keys out of
// sorted order, odd spacing, an amount written "2500.00".
const std::string HAND_WRITTEN =
    "{ \"wage\":2500.00 ,\n\t\"user_name\" : \"Ann\",\"goals\":[ ],\n  \"config\": {}  }\n";

// The routes' refusal texts are compared whole, so any change in wording must be made here as
// well.
const std::string UNDO_CHANGED_SINCE =
    "Nothing was undone: the household has changed since that change (in another window, say), "
    "and undoing it would throw the newer change away.";
const std::string REDO_CHANGED_SINCE =
    "Nothing was redone: the household has changed since (in another window, say), and redoing "
    "would throw that change away.";
const std::string NOTHING_TO_UNDO = "There is nothing to undo.";
const std::string NOTHING_TO_REDO = "There is nothing to redo.";

// Builds a time_t from local calendar fields. tm_isdst = -1 lets mktime decide daylight saving, so
// stamp gives back the same wall-clock fields.
std::time_t local_time(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// t as the journal writes times.
std::string stamp(std::time_t t) {
  // Formats the time in local time as year-month-day, a "T", then hours:minutes:seconds, matching
  // the "time" values that undo, redo and the version list report.
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  return text;
}

// The journal's clock, fixed at t and moved on by the test.
struct Clock {
  // The lambda handed to the journal holds its own copy of the shared_ptr. A change made through
  // clock.now reaches the journal at its next reading, and the value stays alive even after the
  // Clock is gone.
  explicit Clock(TestService& s, std::time_t start) : now(std::make_shared<std::time_t>(start)) {
    s.store().set_journal_clock(Store::Held(s.store()), [n = now] { return *n; });
  }
  std::shared_ptr<std::time_t> now;
};

Reply undo(TestService& s) {
  // An empty body is posted, and the tests expect undo and redo to accept it.
  return s.post("/api/undo", "");
}
Reply redo(TestService& s) {
  return s.post("/api/redo", "");
}

// The body shape of every refusal these tests compare: {"error": text}.
json::value refusal(const std::string& text) {
  return json::object{{"error", text}};
}

// The route and time that undo and redo report for the change they took back or put back.
json::value named(const std::string& route, const std::string& time) {
  return json::object{{"route", route}, {"time", time}};
}

// Undo must give back the hand-written bytes exactly, not a reformatting of them, and redo the
// bytes the change wrote. Both report the route and the clock's time at the change.
TEST(History, UndoAndRedoPutBackEachFileByteForByte) {
  TestService s;
  Clock clock(s, local_time(2026, 12, 17, 16, 45));
  s.write_raw(HAND_WRITTEN);
  ASSERT_EQ(s.post_json("/api/goal/add", J(R"({"name": "Car"})")).status, 200);
  const std::string changed = *s.raw();
  ASSERT_NE(changed, HAND_WRITTEN);

  Reply r = undo(s);
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json(), (json::object{{"undone", named("/api/goal/add", "2026-12-17T16:45:00")}}));
  EXPECT_EQ(*s.raw(), HAND_WRITTEN);
  // The data file's order, spacing and number forms are read as they are.
  EXPECT_EQ(s.get("/api/data").json().at("user_name"), "Ann");

  r = redo(s);
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json(), (json::object{{"redone", named("/api/goal/add", "2026-12-17T16:45:00")}}));
  EXPECT_EQ(*s.raw(), changed);
}

TEST(History, SeveralLevelsBackAndForthAndANewChangeEndsRedo) {
  TestService s;
  Clock clock(s, local_time(2026, 12, 17, 9, 0));
  s.write_raw(HAND_WRITTEN);
  struct Change {
    const char* route;
    const char* body;
  };
  const Change changes[] = {{"/api/goal/add", R"({"name": "Car"})"},
                            {"/api/bill/add", R"({"name": "Rent", "amount": 900})"},
                            {"/api/save", R"({"user_name": "Bo"})"}};
  // texts[k] holds the file after k changes, and texts[0] the hand-written one. times[i] is the
  // stamp of change i, each a minute after the one before.
  std::vector<std::string> texts{HAND_WRITTEN};
  std::vector<std::string> times;
  for (const Change& c : changes) {
    *clock.now += 60;
    ASSERT_EQ(s.post(c.route, c.body).status, 200) << c.route;
    texts.push_back(*s.raw());
    times.push_back(stamp(*clock.now));
  }
  // Undoing change i leaves texts[i]. For example, undoing the third change (i = 2) gives the file
  // as it was after two changes.
  for (int i = 2; i >= 0; --i) {
    Reply r = undo(s);
    ASSERT_EQ(r.status, 200) << i << " " << r.body;
    EXPECT_EQ(r.json().at("undone"), named(changes[i].route, times[i]));
    EXPECT_EQ(*s.raw(), texts[i]) << "after undoing change " << i;
  }
  EXPECT_EQ(undo(s).json(), refusal(NOTHING_TO_UNDO));
  EXPECT_EQ(*s.raw(), HAND_WRITTEN);
  // Two redos give back texts[1] and texts[2], leaving the third change undone.
  for (int i = 0; i < 2; ++i) {
    Reply r = redo(s);
    ASSERT_EQ(r.status, 200) << i << " " << r.body;
    EXPECT_EQ(r.json().at("redone"), named(changes[i].route, times[i]));
    EXPECT_EQ(*s.raw(), texts[i + 1]) << "after redoing change " << i;
  }

  // A new change after undos ends redo: it answers 409 with the nothing-to-redo message and leaves
  // the file as it is.
  ASSERT_EQ(s.post("/api/goal/add", R"({"name": "Boat"})").status, 200);
  const std::string newest = *s.raw();
  Reply r = redo(s);
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(r.json(), refusal(NOTHING_TO_REDO));
  EXPECT_EQ(*s.raw(), newest);
  // Undo goes back through the states as they now stand, redone ones included.
  for (int i = 2; i >= 0; --i) {
    ASSERT_EQ(undo(s).status, 200) << i;
    EXPECT_EQ(*s.raw(), texts[i]);
  }
  // Three undos reach the hand-written file, so a fourth has nothing left and answers 409.
  EXPECT_EQ(undo(s).status, 409);
}

// The file changes outside the service in three ways, each tried with and without an earlier undo.
// In every case undo and redo answer 409 with their own message and leave the file as it was
// found.
TEST(History, UndoAndRedoRefuseOnceTheFileChangedOutsideTheJournal) {
  struct Meddling {
    const char* what;
    std::function<void(TestService&)> act;
  };
  const Meddling meddlings[] = {
      {"rewritten in place", [](TestService& s) { s.write_raw(R"({"user_name": "Other"})"); }},
      {"replaced by another file",
       [](TestService& s) {
         write_text(s.folder() / "elsewhere.json", R"({"user_name": "Other"})");
         ASSERT_EQ(::rename((s.folder() / "elsewhere.json").c_str(), s.data_file().c_str()), 0);
       }},
      {"removed", [](TestService& s) { fs::remove(s.data_file()); }},
  };
  for (const Meddling& m : meddlings) {
    for (bool after_undo : {false, true}) {
      SCOPED_TRACE(std::string(m.what) + (after_undo ? ", after an undo" : ""));
      TestService s;
      s.write_raw(HAND_WRITTEN);
      ASSERT_EQ(s.post("/api/goal/add", R"({"name": "Car"})").status, 200);
      ASSERT_EQ(s.post("/api/goal/add", R"({"name": "Boat"})").status, 200);
      if (after_undo) {
        ASSERT_EQ(undo(s).status, 200);
      }
      m.act(s);
      // nullopt here means the removed case, which is skipped at the end of the loop.
      std::optional<std::string> before = s.raw();
      Reply r = undo(s);
      EXPECT_EQ(r.status, 409);
      EXPECT_EQ(r.json(), refusal(UNDO_CHANGED_SINCE));
      r = redo(s);
      EXPECT_EQ(r.status, 409);
      EXPECT_EQ(r.json(), refusal(REDO_CHANGED_SINCE));
      EXPECT_EQ(s.raw(), before);
      // A change made now through the service over the file found can be
      // taken back again.
      if (!before) continue;
      // A fresh change over the found file is journaled, so a single undo returns exactly the
      // bytes found.
      ASSERT_EQ(s.post("/api/goal/add", R"({"name": "Van"})").status, 200);
      ASSERT_EQ(undo(s).status, 200);
      EXPECT_EQ(s.raw(), before);
    }
  }
}

// Without a data file there is nothing to undo or redo. The first save then creates the file, and
// undoing it still has nothing to go back to, so no version is listed.
TEST(History, NothingToTakeBackInAHouseholdWithoutHistory) {
  TestService s;
  EXPECT_EQ(undo(s).json(), refusal(NOTHING_TO_UNDO));
  EXPECT_EQ(redo(s).json(), refusal(NOTHING_TO_REDO));
  // The first save makes the file: there was none before to go back to.
  ASSERT_EQ(s.post("/api/goal/add", R"({"name": "Car"})").status, 200);
  const std::string first = *s.raw();
  Reply r = undo(s);
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(r.json(), refusal(NOTHING_TO_UNDO));
  EXPECT_EQ(*s.raw(), first);
  EXPECT_EQ(s.get("/api/versions").json(), J(R"({"days": []})"));
}

// Versions are grouped by local day, the newest day first and the newest version first within a
// day. Each version keeps the file as it was before the change named by its route, so version 1
// holds the hand-written file under the goal add that replaced it. Sixty-five seconds after
// 08:30:00 gives 08:31:05 for version 3.
TEST(History, VersionsAreListedByDayNewestFirst) {
  TestService s;
  Clock clock(s, local_time(2026, 12, 16, 23, 59));
  s.write_raw(HAND_WRITTEN);
  ASSERT_EQ(s.post("/api/goal/add", R"({"name": "Car"})").status, 200);
  const std::string after_first = *s.raw();
  *clock.now = local_time(2026, 12, 17, 8, 30);
  ASSERT_EQ(s.post("/api/period/new", "{}").status, 200);
  const std::string after_second = *s.raw();
  *clock.now += 65;
  ASSERT_EQ(s.post("/api/investment/pot/add", R"({"name": "ISA"})").status, 200);
  Reply r = s.get("/api/versions");
  ASSERT_EQ(r.status, 200);
  json::object want{
      {"days",
       json::array{
           json::object{{"day", "2026-12-17"},
                        {"versions",
                         json::array{json::object{{"id", 3},
                                                  {"time", "2026-12-17T08:31:05"},
                                                  {"size", after_second.size()},
                                                  {"route", "/api/investment/pot/add"}},
                                     json::object{{"id", 2},
                                                  {"time", "2026-12-17T08:30:00"},
                                                  {"size", after_first.size()},
                                                  {"route", "/api/period/new"}}}}},
           json::object{{"day", "2026-12-16"},
                        {"versions", json::array{json::object{{"id", 1},
                                                              {"time", "2026-12-16T23:59:00"},
                                                              {"size", HAND_WRITTEN.size()},
                                                              {"route", "/api/goal/add"}}}}}}}};
  // Going by the expected name, a version's file name is its id padded to eight digits, the
  // stamp's date and time without separators, and the route without "/api/" with its slashes as
  // dots.
  EXPECT_EQ(r.json(), want);
  // Each version is kept under a name that says what it is.
  EXPECT_TRUE(fs::exists(s.folder() / "velmora_history" /
                         "00000003-20261217-083105-investment.pot.add.json"));
  EXPECT_EQ(read_text(s.folder() / "velmora_history" / "00000001-20261216-235900-goal.add.json"),
            HAND_WRITTEN);
}

TEST(History, ARestoredVersionIsTheFileAsItWasAndCanBeUndone) {
  TestService s;
  Clock clock(s, local_time(2026, 12, 17, 10, 0));
  s.write_raw(HAND_WRITTEN);
  ASSERT_EQ(s.post("/api/goal/add", R"({"name": "Car"})").status, 200);
  *clock.now += 60;
  ASSERT_EQ(s.post("/api/bill/add", R"({"name": "Rent"})").status, 200);
  const std::string latest = *s.raw();

  *clock.now += 60;
  // The restore is journaled like a change. The clock starts at 10:00 and moves a minute for the
  // bill and a minute for the restore, so it is stamped 10:02:00. The newest version then holds
  // the file as it stood before the restore, so undo gives back latest and redo gives back the
  // restored file.
  Reply r = s.post("/api/versions/restore", R"({"id": 1})");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json(), J(R"({"restored": {"id": 1, "time": "2026-12-17T10:00:00"}})"));
  EXPECT_EQ(*s.raw(), HAND_WRITTEN);
  json::value newest = s.get("/api/versions").json().at("days").at(0).at("versions").at(0);
  EXPECT_EQ(newest.at("route"), "/api/versions/restore");
  EXPECT_EQ(newest.at("size"), latest.size());

  r = undo(s);
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json().at("undone"), named("/api/versions/restore", "2026-12-17T10:02:00"));
  EXPECT_EQ(*s.raw(), latest);
  ASSERT_EQ(redo(s).status, 200);
  EXPECT_EQ(*s.raw(), HAND_WRITTEN);
}

TEST(History, ARestoreNamesItsVersionByNumber) {
  TestService s;
  s.write_raw(HAND_WRITTEN);
  ASSERT_EQ(s.post("/api/goal/add", R"({"name": "Car"})").status, 200);
  const std::string after = *s.raw();
  struct Case {
    const char* body;
    int status;
  };
  // A missing id, or one that is not a JSON number with a whole value, gives 400. A whole number
  // with no version kept under it gives 404, including 0, -1 and the largest unsigned 64-bit
  // value. Neither kind writes the file.
  const Case cases[] = {
      {R"({})", 400},          {R"({"id": "1"})", 400},  {R"({"id": 1.5})", 400},
      {R"({"id": null})", 400}, {R"({"id": true})", 400}, {R"({"id": [1]})", 400},
      {R"({"id": 2})", 404},   {R"({"id": 0})", 404},    {R"({"id": -1})", 404},
      {R"({"id": 18446744073709551615})", 404},
  };
  for (const Case& c : cases) {
    Reply r = s.post("/api/versions/restore", c.body);
    EXPECT_EQ(r.status, c.status) << c.body;
    EXPECT_EQ(r.json(), refusal(c.status == 400 ? "Choose a version by its number."
                                                : "That version is no longer kept."))
        << c.body;
    EXPECT_EQ(*s.raw(), after) << c.body;
  }
  // A whole number written with a point is still that number.
  ASSERT_EQ(s.post("/api/versions/restore", R"({"id": 1.0})").status, 200);
  EXPECT_EQ(*s.raw(), HAND_WRITTEN);
}

TEST(History, AVersionRemovedByHandIsNoLongerOffered) {
  TestService s;
  s.write_raw(HAND_WRITTEN);
  ASSERT_EQ(s.post("/api/goal/add", R"({"name": "Car"})").status, 200);
  // Versions are the .json files under velmora_history. Deleting them by hand removes them from
  // undo, restore and the list, while the data file stays as it was.
  for (const auto& e : fs::directory_iterator(s.folder() / "velmora_history"))
    if (e.path().extension() == ".json") fs::remove(e.path());
  const std::string after = *s.raw();
  EXPECT_EQ(undo(s).json(), refusal(NOTHING_TO_UNDO));
  EXPECT_EQ(s.post("/api/versions/restore", R"({"id": 1})").status, 404);
  EXPECT_EQ(s.get("/api/versions").json(), J(R"({"days": []})"));
  EXPECT_EQ(*s.raw(), after);
}

}  // namespace
