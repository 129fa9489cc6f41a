// The bridge over a fake window, and /api/set_title through it.
#include "app/window_api.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_service.h"

namespace {

// Records what the bridge asks of it; fails the operations named in failing.
class FakeWindow : public Window {
 public:
  // Each operation that did not fail is recorded here, in the order it was asked.
  std::vector<std::string> calls;
  // is_maximized reports this flag. maximize and restore change it only after act has passed, so a
  // failing call leaves it as it was.
  bool maximized = false;
  std::string title = "Velmora";
  // When this equals an operation's name, that operation throws runtime_error "<name> failed"
  // instead of being recorded.
  std::string failing;

  void minimize() override { act("minimize"); }
  void maximize() override {
    act("maximize");
    maximized = true;
  }
  void restore() override {
    act("restore");
    maximized = false;
  }
  bool is_maximized() override { return maximized; }
  void set_title(const std::string& t) override {
    act("set_title");
    title = t;
  }
  void close() override { act("close"); }

 private:
  void act(const std::string& name) {
    if (failing == name) throw std::runtime_error(name + " failed");
    calls.push_back(name);
  }
};

// With no window bound, every bridge call does nothing and none of them throws.
TEST(WindowAPI, DoesNothingBeforeAWindowIsBound) {
  WindowAPI bridge;
  EXPECT_NO_THROW({
    bridge.minimize();
    bridge.maximize_restore();
    bridge.close();
    bridge.set_title("x");
  });
  // The calls were dropped, not kept for later: once a window is bound, only
  // what is asked from then on reaches it.
  FakeWindow window;
  bridge.set_window(&window);
  bridge.minimize();
  EXPECT_EQ(window.calls, std::vector<std::string>{"minimize"});
  EXPECT_EQ(window.title, "Velmora");
}

// For both starting states, the recorded calls show that maximize_restore calls restore when the
// window reports maximised and maximize otherwise. Two calls therefore return the window to where
// it started.
TEST(WindowAPI, MaximizeRestoreTwiceReturnsToTheFirstState) {
  for (bool first_state : {false, true}) {
    SCOPED_TRACE(first_state ? "starting maximised" : "starting normal");
    FakeWindow window;
    window.maximized = first_state;
    WindowAPI bridge;
    bridge.set_window(&window);
    bridge.maximize_restore();
    EXPECT_EQ(window.maximized, !first_state);
    bridge.maximize_restore();
    EXPECT_EQ(window.maximized, first_state);
    std::vector<std::string> expected = first_state
                                            ? std::vector<std::string>{"restore", "maximize"}
                                            : std::vector<std::string>{"maximize", "restore"};
    EXPECT_EQ(window.calls, expected);
  }
}

// In each case the fake throws from one operation. For minimize, maximize_restore and close the
// bridge lets the exception reach the caller with its message intact. For set_title it does not,
// and the title stays unchanged.
TEST(WindowAPI, FailuresReachTheCallerExceptForSetTitle) {
  struct Case {
    std::string failing;
    void (*call)(WindowAPI&);
    bool reaches_caller;
  };
  const Case cases[] = {
      {"minimize", [](WindowAPI& b) { b.minimize(); }, true},
      {"maximize", [](WindowAPI& b) { b.maximize_restore(); }, true},
      {"close", [](WindowAPI& b) { b.close(); }, true},
      {"set_title", [](WindowAPI& b) { b.set_title("New"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    FakeWindow window;
    window.failing = c.failing;
    WindowAPI bridge;
    bridge.set_window(&window);
    if (c.reaches_caller) {
      try {
        c.call(bridge);
        ADD_FAILURE() << "no failure reached the caller";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), c.failing + " failed");
      }
    } else {
      EXPECT_NO_THROW(c.call(bridge));
      EXPECT_EQ(window.title, "Velmora");
    }
  }
}

// Every body answers 200 {"ok":true} and writes no data file. A string title is applied as given,
// the empty string included. A missing title, a null body or an array body sets "Velmora". A title
// that is a number or null leaves the title as it was.
TEST(SetTitleRoute, SetsTheBoundWindowsTitle) {
  struct Case {
    const char* body;
    std::string title;  // the window's title afterwards
  };
  const Case cases[] = {
      {R"({"title": "March budget"})", "March budget"},
      {R"({})", "Velmora"},
      {"null", "Velmora"},
      {"[]", "Velmora"},
      {R"({"title": ""})", ""},
      {R"({"title": 42})", "unchanged"},
      {R"({"title": null})", "unchanged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    TestService svc;
    FakeWindow window;
    window.title = "unchanged";
    WindowAPI bridge;
    bridge.set_window(&window);
    // The service reaches the window only through this pointer to the local bridge, which outlives
    // each request made here.
    svc.shell().window = &bridge;
    Reply r = svc.post("/api/set_title", c.body);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "{\"ok\":true}\n");
    EXPECT_EQ(window.title, c.title);
    EXPECT_FALSE(svc.raw().has_value()) << "set_title must not write the data file";
  }
}

// First with no bridge set on the shell, then with a set_title that throws: both answer 200 with
// the ok body.
TEST(SetTitleRoute, AnswersOkWhenTheWindowKitFailsOrNoWindowExists) {
  TestService svc;
  Reply r = svc.post("/api/set_title", R"({"title": "x"})");
  EXPECT_EQ(r.body, "{\"ok\":true}\n");

  FakeWindow window;
  window.failing = "set_title";
  WindowAPI bridge;
  bridge.set_window(&window);
  svc.shell().window = &bridge;
  r = svc.post("/api/set_title", R"({"title": "x"})");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "{\"ok\":true}\n");
}

// A JSON number as the body gives 500, and a text/plain content type gives 415.
TEST(SetTitleRoute, ABodyThatIsNeitherAnObjectNorEmptyFails) {
  TestService svc;
  EXPECT_EQ(svc.post("/api/set_title", "5").status, 500);
  EXPECT_EQ(svc.post("/api/set_title", "{\"title\": \"x\"}", "text/plain").status, 415);
}

}  // namespace
