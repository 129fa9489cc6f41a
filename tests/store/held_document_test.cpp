// The document kept in memory between requests: later requests must see
// exactly what the file holds, whoever changed it and whatever an earlier
// request did to the copy in memory without saving it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "household/document_api.h"
#include "scratch.h"
#include "service/route.h"
#include "store/json_codec.h"
#include "support/files.h"
#include "support/test_service.h"

namespace fs = std::filesystem;

namespace {

json::value data_of(TestService& s) {
  Reply r = s.get("/api/data");
  EXPECT_EQ(r.status, 200);
  return json::parse(r.body);
}

std::string user_name_of(TestService& s) {
  json::value doc = data_of(s);
  return doc.is_object() && doc.as_object().contains("user_name")
             ? std::string(doc.at("user_name").as_string())
             : "";
}

// A file whose last change is older than the clock's tick: one the service
// can tell apart from any later change.
void write_settled(TestService& s, const json::value& doc) {
  s.write_doc(doc);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST(HeldDocument, ChangesMadeToTheFileBetweenRequestsAreSeen) {
  struct Case {
    const char* what;
    std::function<void(TestService&, const std::string& name)> change;
  };
  auto named = [](const std::string& name) { return json::object{{"user_name", name}}; };
  const Case cases[] = {
      {"rewritten in place, same size",
       [&](TestService& s, const std::string& name) {
         // The file as the service wrote it, with the name swapped for one of the same length.
         std::string text = *s.raw();
         std::size_t at = text.find("\"Before\"");
         ASSERT_NE(at, std::string::npos);
         text.replace(at + 1, name.size(), name);
         s.write_raw(text);
       }},
      {"rewritten in place, other size",
       [&](TestService& s, const std::string& name) { s.write_doc(named(name + "!")); }},
      {"replaced by another file",
       [&](TestService& s, const std::string& name) {
         write_text(s.folder() / "other.json", write_file_form(named(name)));
         fs::rename(s.folder() / "other.json", s.data_file());
       }},
  };
  for (const Case& c : cases) {
    TestService s;
    // Many rounds, so that changes land both within and after the clock tick
    // of the service's own save.
    for (int round = 0; round < 20; ++round) {
      write_settled(s, named("Before"));
      ASSERT_EQ(user_name_of(s), "Before") << c.what;
      ASSERT_EQ(s.post_json("/api/goal/add", J(R"({"name": "G"})")).status, 200) << c.what;
      std::string name = "Late" + std::to_string(10 + round);  // as long as "Before"
      c.change(s, name);
      std::string seen = user_name_of(s);
      EXPECT_TRUE(seen.starts_with(name)) << c.what << ", round " << round << ": " << seen;
    }
  }
}

TEST(HeldDocument, AFileRemovedOrMadeUnreadableIsNotAnsweredFromMemory) {
  TestService s;
  write_settled(s, json::object{{"user_name", "Ann"}});
  ASSERT_EQ(user_name_of(s), "Ann");
  fs::remove(s.data_file());
  EXPECT_EQ(user_name_of(s), "") << "no file: the defaults";
  write_settled(s, json::object{{"user_name", "Ann"}});
  ASSERT_EQ(user_name_of(s), "Ann");
  fs::remove(s.data_file());
  fs::create_directory(s.data_file());
  EXPECT_EQ(s.get("/api/data").status, 500);
}

Answer change_then_refuse(Operation& op) {
  op.doc()["user_name"] = "changed";
  return refuse("No", 400);
}

Answer change_then_fail(Operation& op) {
  op.doc()["user_name"] = "changed";
  throw std::runtime_error("failed halfway");
}

Answer change_then_answer(Operation& op) {
  op.doc()["user_name"] = "changed";
  return answer(json::object{{"read", true}});
}

Answer change_then_save(Operation& op) {
  op.doc()["user_name"] = "saved";
  return ok();
}

TEST(HeldDocument, AChangeThatIsNotSavedIsNotSeenByLaterRequests) {
  RouteTable table = {
      reads("GET", "/api/data", BodyRule::None, api_data),
      changes("POST", "/refuse", BodyRule::None, change_then_refuse),
      changes("POST", "/fail", BodyRule::None, change_then_fail),
      changes("POST", "/answer", BodyRule::None, change_then_answer),
      reads("GET", "/read", BodyRule::None, change_then_answer),
      changes("POST", "/save", BodyRule::None, change_then_save),
  };
  TestService s(table);
  write_settled(s, json::object{{"user_name", "Ann"}, {"config", json::object{}}});
  const std::string stored = *s.raw();
  struct Case {
    const char* path;
    int status;
  };
  for (Case c : {Case{"/refuse", 400}, Case{"/fail", 500}, Case{"/answer", 200}}) {
    ASSERT_EQ(user_name_of(s), "Ann") << c.path;
    EXPECT_EQ(s.post(c.path, "").status, c.status) << c.path;
    EXPECT_EQ(user_name_of(s), "Ann") << c.path;
  }
  ASSERT_EQ(user_name_of(s), "Ann");
  EXPECT_EQ(s.get("/read").status, 200);
  EXPECT_EQ(user_name_of(s), "Ann");
  EXPECT_EQ(*s.raw(), stored);
  // A saved change is what later requests see.
  EXPECT_EQ(s.post("/save", "").status, 200);
  EXPECT_EQ(user_name_of(s), "saved");
}

TEST(HeldDocument, ASavedNumberWithoutAFormInTheFileIsReadAsTheFileHoldsIt) {
  TempFolder tmp;
  write_text(tmp.path() / "velmora_data.json", write_file_form(J(R"({"config": {}})")));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Store store(tmp.path());
  std::lock_guard<std::mutex> hold(store.lock());
  json::value& doc = store.document();
  doc.as_object()["amount"] = std::numeric_limits<double>::infinity();
  store.save_data(doc);
  EXPECT_TRUE(store.document().at("amount").is_null());
}

}  // namespace
