/*
 * Tests deleting and renaming household profiles, whose per-period slots are keyed by the
 * profile's index as text. household3 builds a document with up to three profiles and four periods
 * holding different slot layouts. after_delete builds the expected result by hand from a fixed
 * table, so every slot must move one index down after a delete. Each case checks the stored file
 * exactly, and every failure leaves its bytes unchanged.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "support/household_fixture.h"

using namespace fixture;

namespace {

// Each member's slot is told apart by its wage.
json::object member_slot(char who) {
  // X, Y and Z get wages 1.0, 2.0 and 3.0, because 'Y' - 'X' is 1.
  return slot({{"wage", 1.0 + (who - 'X')}});
}

// Keys are added in the given order, which the file comparison checks.
json::object slots_of(const std::vector<std::pair<const char*, char>>& slots) {
  json::object map;
  for (const auto& [key, who] : slots) map[key] = member_slot(who);
  return map;
}

// The first n of profiles X, Y, Z and four periods: A with slots 0, 1, 2 and
// joint records; B (locked) with slots 2 then 0; C with slot 0 only; D
// without a profiles map.
json::object household3(std::size_t n, json::value active) {
  json::array profiles;
  for (const char* name : {"X", "Y", "Z"}) {
    // The loop stops after n profiles; an n of three or more gives all three.
    if (profiles.size() == n) break;
    profiles.push_back(profile(
        name, {{"debts", json::array{json::object{{"name", "Loan " + std::string(name)}}}}}));
  }
  // A also carries joint records and a transfer, which a profile delete must leave alone.
  json::object a = period(
      "A",
      {{"profiles", slots_of({{"0", 'X'}, {"1", 'Y'}, {"2", 'Z'}})},
       {"joint_allocated", J(R"({"Bills": 10.0})")},
       {"joint_leftover", 4.0},
       {"joint_transactions",
        J(R"([{"date": "05/03/2025", "category": "Bills", "reason": "r", "amount": 1.0, "notes": ""}])")},
       {"transfers",
        J(R"j([{"date": "05/03/2025", "type": "Top-Up (Me: 1.00)", "amount": 1.0, "note": "",
                                 "is_topup": true, "topup_category": "Bills", "topup_amount": 1.0}])j")}});
  json::object d = period("D", {{"page_d", 1}});
  // The profiles map is removed after period() builds D, so D has no such key.
  d.erase("profiles");
  return household(
      {{"user_name", "Household"},
       {"profiles", profiles},
       {"active_profile", active},
       {"periods",
        json::object{{"A", a},
                     {"B", period("B", {{"locked", true},
                                        {"profiles", slots_of({{"2", 'Z'}, {"0", 'X'}})}})},
                     {"C", period("C", {{"profiles", slots_of({{"0", 'X'}})}})},
                     {"D", d}}},
       {"current_period", "A"},
       {"goals", J(R"([{"name": "Car", "target": 100.0, "current": 0.0, "deadline": ""}])")},
       {"mortgage", J(R"({"current_balance": 5.0})")}});
}

// household3 after the profile at index is deleted: its slot gone from every
// period, later slots one position down, D given an empty map as last key.
json::object after_delete(json::object doc, std::size_t index, json::value active) {
  using Slots = std::vector<std::pair<const char*, char>>;
  // The expected slots for each deleted index. For index 0, A's Y moves from "1" to "0" and Z from
  // "2" to "1". B keeps its order, so its Z becomes "1" while X's "0" is gone, and C is left
  // empty.
  const std::map<std::size_t, std::map<std::string, Slots>> slots_after = {
      {0, {{"A", {{"0", 'Y'}, {"1", 'Z'}}}, {"B", {{"1", 'Z'}}}, {"C", {}}, {"D", {}}}},
      {1,
       {{"A", {{"0", 'X'}, {"1", 'Z'}}},
        {"B", {{"1", 'Z'}, {"0", 'X'}}},
        {"C", {{"0", 'X'}}},
        {"D", {}}}},
      {2, {{"A", {{"0", 'X'}, {"1", 'Y'}}}, {"B", {{"0", 'X'}}}, {"C", {{"0", 'X'}}}, {"D", {}}}},
  };
  json::array& profiles = doc["profiles"].as_array();
  // The cast makes the index a signed iterator offset.
  profiles.erase(profiles.begin() + static_cast<std::ptrdiff_t>(index));
  for (const auto& [name, slots] : slots_after.at(index))
    doc["periods"].as_object()[name].as_object()["profiles"] = slots_of(slots);
  doc["active_profile"] = active;
  return doc;
}

TEST(DeleteProfile, RenumbersEverySlotAndMovesTheActiveProfile) {
  struct Case {
    const char* what;
    std::size_t profiles;
    json::value active;
    const char* body;
    std::size_t deleted;
    json::value active_after;
  };
  // An active profile above the deleted one moves down by one. Deleting the active profile leaves
  // the same index active if a profile now holds it, else index 0. An active index given as text
  // and not moved keeps its text form. An index given as text is converted, and a missing index
  // means 0.
  const Case cases[] = {
      {"X,Y,Z with Y active, delete X: Y stays active", 3, 1, R"({"index": 0})", 0, 0},
      {"X,Y,Z with Z active, delete X: Z stays active", 3, 2, R"({"index": 0})", 0, 1},
      {"X,Y,Z with Z active, delete Y: Z stays active", 3, 2, R"({"index": 1})", 1, 1},
      {"X,Y with Y active, delete X: Y alone and active", 2, 1, R"({"index": 0})", 0, 0},
      {"X,Y,Z with Y active, delete Y: Z moves into its place", 3, 1, R"({"index": 1})", 1, 1},
      {"X,Y,Z with Z active, delete Z: the first becomes active", 3, 2, R"({"index": 2})", 2, 0},
      {"X,Y,Z with X active, delete Z", 3, 0, R"({"index": 2})", 2, 0},
      {"an unchanged position stays as stored", 3, "1", R"({"index": 2})", 2, "1"},
      {"index given as text", 3, 0, R"({"index": "1"})", 1, 0},
      {"index absent", 3, 2, "{}", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestService ts;
    json::object doc = household3(c.profiles, c.active);
    ts.write_doc(doc);
    expect_ok(ts.post("/api/profile/delete", c.body));
    expect_file(ts, after_delete(doc, c.deleted, c.active_after));
  }
}

TEST(DeleteProfile, RefusesTheOnlyProfileBeforeLookingAtTheIndexAndAnIndexOutOfRange) {
  struct Case {
    std::size_t profiles;
    int index;
    int status;
    const char* text;
  };
  // With one or no profile every index gets 400, even 7 or -1. Otherwise an index at or past the
  // count, or below zero, gets 404.
  const Case cases[] = {
      {1, 0, 400, "Cannot delete the only profile"},
      {1, 7, 400, "Cannot delete the only profile"},
      {0, 0, 400, "Cannot delete the only profile"},
      {0, -1, 400, "Cannot delete the only profile"},
      {3, 3, 404, "Not found"},
      {3, -1, 404, "Not found"},
      {2, 2, 404, "Not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.profiles) + " profiles, index " + std::to_string(c.index));
    TestService ts;
    std::string before = write_compact(ts, household3(c.profiles, 0));
    expect_refusal(ts.post_json("/api/profile/delete", json::object{{"index", c.index}}), c.status,
                   c.text);
    EXPECT_EQ(*ts.raw(), before);
  }
}

// These fail once the delete is under way in memory; the file keeps its bytes.
TEST(DeleteProfile, UnusableDocumentOrIndexFailsWithNothingWritten) {
  using Change = void (*)(json::object&);
  struct Case {
    const char* what;
    const char* body;
    Change change;
  };
  const Case cases[] = {
      {"an index the conversion rejects, even with one profile", R"({"index": "x"})",
       [](json::object& d) { d["profiles"].as_array().resize(1); }},
      {"an index with a fraction in a text", R"({"index": "1.0"})", nullptr},
      {"a later period whose profiles is not a map", R"({"index": 0})",
       [](json::object& d) {
         // D's profiles is made an array, where a map is expected.
         d["periods"].as_object()["D"].as_object()["profiles"] = json::array();
       }},
      {"a period that is not a record", R"({"index": 0})",
       [](json::object& d) { d["periods"].as_object()["E"] = 5; }},
      {"periods that is not a map", R"({"index": 0})",
       [](json::object& d) { d["periods"] = json::array(); }},
      {"a slot key that is not a whole number", R"({"index": 0})",
       [](json::object& d) {
         // A slot key that is not a whole number, added to C.
         d["periods"].as_object()["C"].as_object()["profiles"].as_object()["x"] = slot();
       }},
      {"an active_profile the conversion rejects", R"({"index": 0})",
       [](json::object& d) { d["active_profile"] = "first"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestService ts;
    json::object doc = household3(3, 0);
    if (c.change) c.change(doc);
    std::string before = write_compact(ts, doc);
    EXPECT_EQ(ts.post("/api/profile/delete", c.body).status, 500);
    EXPECT_EQ(*ts.raw(), before);
  }
}

// A body that counts as false is an empty object; any other non-object fails.
TEST(ProfileBody, FalseBodiesAreEmptyObjectsOtherNonObjectsFail) {
  // Each of these bodies counts as an empty object. The rename then writes profile 0's name back
  // unchanged, and the delete removes profile 0, as a missing index means 0.
  for (const char* body : {"null", "false", "0", "0.0", R"("")", "[]", "{}"}) {
    SCOPED_TRACE(body);
    TestService ts;
    json::object doc = household3(3, 0);
    write_compact(ts, doc);
    expect_ok(ts.post("/api/profile/edit", body));
    expect_file(ts, doc);  // the rename writes the name back unchanged
    expect_ok(ts.post("/api/profile/delete", body));
    expect_file(ts, after_delete(doc, 0, 0));
  }
  // Non-objects that do not count as false fail for both endpoints, and the file keeps its bytes.
  for (const char* body : {R"("x")", "[0]", "1", "-1", "true"}) {
    SCOPED_TRACE(body);
    TestService ts;
    std::string before = write_compact(ts, household3(3, 0));
    EXPECT_EQ(ts.post("/api/profile/edit", body).status, 500);
    EXPECT_EQ(ts.post("/api/profile/delete", body).status, 500);
    EXPECT_EQ(*ts.raw(), before);
  }
}

TEST(RenameProfile, SetsTheNameAsReceivedAndNothingElse) {
  struct Case {
    const char* body;
    std::size_t index;
    json::value name;
  };
  // A missing index means 0 and a text index is converted. The name is stored as received, null
  // included, and a missing name writes the current name back.
  const Case cases[] = {
      {R"({"index": 1, "name": "Yan"})", 1, "Yan"},
      {R"({"index": "2", "name": null})", 2, nullptr},
      {R"({"name": 5})", 0, 5},
      {R"({"index": 1})", 1, "Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    TestService ts;
    json::object doc = household3(3, 0);
    write_compact(ts, doc);
    expect_ok(ts.post("/api/profile/edit", c.body));
    doc["profiles"].as_array()[c.index].as_object()["name"] = c.name;
    expect_file(ts, doc);
  }
}

// A profile with no name key gets the empty text, added as its last key.
TEST(RenameProfile, WithoutNameGivesANamelessProfileTheEmptyNameAsItsLastKey) {
  TestService ts;
  json::object doc = household3(1, 0);
  doc["profiles"].as_array()[0].as_object().erase("name");
  ts.write_doc(doc);
  expect_ok(ts.post("/api/profile/edit", "{}"));
  doc["profiles"].as_array()[0].as_object()["name"] = "";
  expect_file(ts, doc);
}

TEST(RenameProfile, IndexOutOfRangeIsOkWithNothingWrittenAndAnUnusableOneFails) {
  // Profile 1 is replaced by the text "Y". An index outside the list answers 200 and writes
  // nothing; an index the conversion rejects, or one pointing at that text, fails.
  const std::pair<const char*, int> cases[] = {
      {R"({"index": 3, "name": "N"})", 200},     {R"({"index": -1, "name": "N"})", 200},
      {R"({"index": "one", "name": "N"})", 500}, {R"({"index": null})", 500},
      {R"({"index": 1, "name": "N"})", 500},  // the profile there is not a record
  };
  for (const auto& [body, status] : cases) {
    SCOPED_TRACE(body);
    TestService ts;
    json::object doc = household3(3, 0);
    doc["profiles"].as_array()[1] = "Y";
    std::string before = write_compact(ts, doc);
    Reply r = ts.post("/api/profile/edit", body);
    if (status == 200)
      expect_ok(r);
    else
      EXPECT_EQ(r.status, 500);
    EXPECT_EQ(*ts.raw(), before);
  }
}

}  // namespace
