// Loading and saving the whole document, through the routes that expose them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "store/default_document.h"
#include "store/json_codec.h"
#include "support/test_service.h"

namespace fs = std::filesystem;

namespace {

// Returns a new object built from DEFAULT_DATA, so a test can change it without touching the
// defaults themselves.
json::object default_doc() {
  return DEFAULT_DATA;
}

// The default document with its config replaced by an object holding only the three lists, in the
// order joint, personal, savings.
json::object with_config(json::value joint, json::value personal, json::value savings) {
  json::object d = default_doc();
  d["config"] = {
      {"joint_categories", joint}, {"personal_categories", personal}, {"savings_types", savings}};
  return d;
}

// Gathers the three lists from the /api/meta answer into one array, in the same order as
// with_config, so a single comparison checks them all.
json::value meta_lists(TestService& s) {
  json::object m = s.get("/api/meta").json().as_object();
  return json::array{m["joint_categories"], m["personal_categories"], m["savings_types"]};
}

// The defaults are answered without writing anything: raw() comes back empty because no data file
// was created.
TEST(Store, WithoutADataFileAnswersTheDefaultsAndCreatesNothing) {
  TestService s;
  Reply r = s.get("/api/data");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.content_type, "application/json");
  EXPECT_EQ(r.body, write_answer_form(default_doc()));
  EXPECT_EQ(meta_lists(s), J("[[], [], []]"));
  EXPECT_FALSE(s.raw());
}

TEST(Store, FirstWriteLaysOutTheDefaultKeysInOrder) {
  TestService s;
  ASSERT_EQ(s.post_json("/api/goal/add", J(R"({"name": "Car"})")).status, 200);
  json::object want = default_doc();
  want["goals"] = J(R"([{"name": "Car", "target": 0.0, "current": 0.0, "deadline": ""}])");
  EXPECT_EQ(*s.raw(), write_file_form(want));
  EXPECT_NE(s.raw()->find("\"symbol\": \"\\u00a3\""), std::string::npos);
  EXPECT_NE(s.raw()->find("\"current_period\": null"), std::string::npos);
}

// Stored keys keep their place and add_missing_defaults appends the rest. Removing the file
// afterwards shows that the goal went into this document's goals list only, not into DEFAULT_DATA.
TEST(Store, MissingTopLevelKeysGetFreshDefaultsAfterTheStoredOnes) {
  TestService s;
  s.write_raw(R"({"setup_done": true, "page_key": [1]})");
  json::object merged = J(R"({"setup_done": true, "page_key": [1]})").as_object();
  add_missing_defaults(merged);
  EXPECT_EQ(s.get("/api/data").body, write_answer_form(merged));
  ASSERT_EQ(s.post_json("/api/goal/add", J(R"({"name": "A"})")).status, 200);
  merged["goals"].as_array().push_back(
      J(R"({"name": "A", "target": 0.0, "current": 0.0, "deadline": ""})"));
  EXPECT_EQ(*s.raw(), write_file_form(merged));
  // The goal went into that document only: a later default document has none.
  fs::remove(s.data_file());
  EXPECT_EQ(s.get("/api/data").body, write_answer_form(default_doc()));
}

// Each load takes the lists from the stored config as they are, even when they are not arrays
// ("text", null). A key missing from config gives [], and a document without config gives three
// empty lists.
TEST(Store, EveryGoodLoadReplacesTheListsWithTheStoredValues) {
  TestService s;
  s.write_doc(with_config(J(R"(["J"])"), J(R"(["P"])"), J(R"(["S"])")));
  EXPECT_EQ(meta_lists(s), J(R"([["J"], ["P"], ["S"]])"));
  s.write_raw(R"({"config": {"joint_categories": "text", "personal_categories": null}})");
  EXPECT_EQ(meta_lists(s), J(R"(["text", null, []])"));
  s.write_raw(R"({"user_name": "no config"})");
  EXPECT_EQ(meta_lists(s), J("[[], [], []]"));
}

// For each bad file, a good document first sets the lists to J1/P1/S1. The bad file then loads as
// the defaults, with the currency back to its default, but the lists keep their last good values
// and the file stays byte for byte. The bad files include non-objects, broken syntax, a bad
// config, invalid UTF-8 and 200000 nested brackets.
TEST(Store, UnusableFilesLoadAsDefaultsKeepTheListsAndAreNotTouchedByLoads) {
  TestService s;
  const std::string bad_files[] = {"[1, 2]",
                                   "null",
                                   "5",
                                   "\"text\"",
                                   "",
                                   "{",
                                   "{\"a\": 1,}",
                                   "{\"a\": 1} {}",
                                   "{\"config\": null}",
                                   "{\"config\": []}",
                                   "{\"config\": \"c\"}",
                                   "{\"user_name\": \"X\xff\xfe\"}",
                                   std::string(200000, '[')};
  for (const std::string& bad : bad_files) {
    json::object good = with_config(J(R"(["J1"])"), J(R"(["P1"])"), J(R"(["S1"])"));
    good["currency"] = J(R"({"code": "EUR"})");
    s.write_doc(good);
    ASSERT_EQ(meta_lists(s), J(R"([["J1"], ["P1"], ["S1"]])"));
    s.write_raw(bad);
    EXPECT_EQ(s.get("/api/data").body, write_answer_form(default_doc())) << bad.substr(0, 40);
    json::object meta = s.get("/api/meta").json().as_object();
    EXPECT_EQ(meta["currency"], DEFAULT_DATA.at("currency"));
    EXPECT_EQ(meta_lists(s), J(R"([["J1"], ["P1"], ["S1"]])")) << bad.substr(0, 40);
    EXPECT_EQ(*s.raw(), bad);
  }
}

// The long and short names alternate, so any bytes left over from a longer earlier file would
// show. The sorted listing holds only Data and the data file, plus velmora_history from the second
// save on, once a file has been replaced.
TEST(Store, SavesOfAnySizeInTurnLeaveExactlyTheLastDocument) {
  TestService s;
  const std::string long_name(100000, 'x');
  bool first = true;
  for (const std::string& name :
       {long_name, std::string("a"), long_name + "y", std::string("b"), std::string("c")}) {
    json::value doc = json::object{{"user_name", name}};
    ASSERT_EQ(s.post_json("/api/save", doc).status, 200);
    EXPECT_EQ(*s.raw(), write_file_form(doc)) << name.size();
    // Nothing is kept beside it but the history of the files replaced: no
    // spare, no temporary file.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(s.folder()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> beside{"Data", "velmora_data.json"};
    if (!first) beside.push_back("velmora_history");
    EXPECT_EQ(names, beside);
    first = false;
  }
}

// Non-object bodies are saved too, each answered with exactly {"ok":true}\n. The config in the
// first body does not change the lists, and neither does removing the file afterwards.
TEST(Store, SaveWritesAnyJsonValueAsGivenAndLeavesTheListsAlone) {
  TestService s;
  s.write_doc(with_config(J(R"(["A"])"), J(R"(["A"])"), J(R"(["A"])")));
  ASSERT_EQ(meta_lists(s), J(R"([["A"], ["A"], ["A"]])"));
  const char* bodies[] = {
      R"({"zeta": 5, "alpha": 5.0, "periods": {"b": {}, "a": [1, 2.5, null]}, "big": 9007199254740993,
          "tiny": 1e-05, "huge": 1e16, "config": {"joint_categories": ["B"]}})",
      R"([1, "x", 2.0])",
      "null",
      "\"text \\u2192\"",
      "7",
      "true",
      "{}"};
  for (const char* body : bodies) {
    ASSERT_EQ(s.post("/api/save", body).body, "{\"ok\":true}\n") << body;
    EXPECT_EQ(*s.raw(), write_file_form(J(body))) << body;
  }
  fs::remove(s.data_file());
  EXPECT_EQ(meta_lists(s), J(R"([["A"], ["A"], ["A"]])"));
}

// Whitespace is trimmed from both ends, including \r\n. An empty file gives an empty version, not
// the built-in one; valid UTF-8 is kept; invalid bytes or a missing file give v1.7.1W. Reading
// never creates or removes the file.
TEST(Store, InstalledVersionIsTheTrimmedVersionFileElseTheBuiltInOne) {
  TestService s;
  fs::path version = s.folder() / "Data" / "velmora_version.txt";
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {"v1.8.0\n", "v1.8.0"},          {"", ""},
      {" \t v2.0.0 \r\n\n", "v2.0.0"}, {"v3 \xC3\xA9\n", "v3 \xC3\xA9"},
      {"\xff\xfev9", "v1.7.1W"},       {std::nullopt, "v1.7.1W"}};
  for (const auto& [content, want] : cases) {
    fs::remove(version);
    if (content) std::ofstream(version, std::ios::binary) << *content;
    EXPECT_EQ(s.get("/api/meta").json().at("app_version"), json::value(want));
    EXPECT_EQ(fs::exists(version), content.has_value());
  }
  // A FIFO in its place neither hangs the answer nor counts as a version.
  fs::remove(version);
  // Opening a FIFO that has no writer could block, so this case checks that the answer still comes
  // back, with the built-in version.
  ASSERT_EQ(mkfifo(version.c_str(), 0644), 0);
  EXPECT_EQ(s.get("/api/meta").json().at("app_version"), json::value("v1.7.1W"));
}

TEST(Store, MetaAnswersNameVersionCurrencyAndLists) {
  TestService s;
  json::object d = with_config(J(R"(["Bills"])"), J(R"(["Fun"])"), J(R"(["Rainy"])"));
  d["currency"] = J("{\"symbol\": \"\xE2\x82\xAC\"}");
  s.write_doc(d);
  EXPECT_EQ(
      s.get("/api/meta").body,
      "{\"app_name\":\"Velmora\",\"app_version\":\"v1.7.1W\",\"currency\":{\"symbol\":\"\\u20ac\"},"
      "\"joint_categories\":[\"Bills\"],\"personal_categories\":[\"Fun\"],\"savings_types\":["
      "\"Rainy\"]}\n");
}

// Lookups, on documents built in memory.
}  // namespace
