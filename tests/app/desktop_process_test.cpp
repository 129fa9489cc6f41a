// The real velmora under Xvfb with a window manager: the window, the bridge
// from the page, set_title, close and restart; and a start without a display.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/process.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

extern char** environ;

namespace {

// Polls check until it holds or seconds pass.
bool eventually(const std::function<bool()>& check, double seconds = 60) {
  auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    if (check()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return check();
}

// A shell command's standard output without its last line break.
std::string sh(const std::string& command) {
  std::string out;
  if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

pid_t spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* files = nullptr) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], files, nullptr, args.data(), environ) != 0) return -1;
  return pid;
}

void stop(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// Processes other than `except` whose executable is `binary`.
std::vector<pid_t> pids_of(const fs::path& binary, pid_t except) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ec;
    fs::path exe = fs::read_symlink(entry.path() / "exe", ec);
    pid_t pid = std::stoi(name);
    if (!ec && exe == binary && pid != except) found.push_back(pid);
  }
  return found;
}

// An Xvfb display with openbox on it, set as DISPLAY for this process.
class XDisplay {
 public:
  XDisplay() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, fds[1], 3);
    xvfb_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"},
                  &files);
    posix_spawn_file_actions_destroy(&files);
    close(fds[1]);
    // The number and its line break may come in two writes; closing the pipe
    // between them would end Xvfb.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (xvfb_ <= 0 || number.empty()) return;
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&quiet, 1, 2);
    openbox_ = spawn({"openbox"}, &quiet);
    posix_spawn_file_actions_destroy(&quiet);
    // The window manager announces itself on the root window once it manages.
    ready_ = eventually(
        [] { return !sh("xprop -root _NET_SUPPORTING_WM_CHECK | grep 'window id'").empty(); });
  }
  ~XDisplay() {
    stop(openbox_);
    stop(xvfb_);
    unsetenv("DISPLAY");
  }
  bool ready() const { return ready_; }
  const std::string& name() const { return name_; }

 private:
  pid_t xvfb_ = -1, openbox_ = -1;
  std::string name_;
  bool ready_ = false;
};

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(port_5050_open()) << "port 5050 is taken";
    ASSERT_TRUE(display_.ready()) << "Xvfb with openbox did not start";
    std::string tmpl = (fs::temp_directory_path() / "velmora-home-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    home_ = tmpl;
    install_fake_browser();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(home_, ec);
  }

  // Starts velmora with the test page in place of the user-interface page.
  void start() { app_.start(home_, {"HOME=" + home_.string(), "DISPLAY=" + display_.name()}); }

  // The id of velmora's visible window, or "" when it has none.
  std::string window() { return sh("xdotool search --onlyvisible --class velmora | head -1"); }
  std::string wait_window() {
    std::string id;
    eventually([&] { return !(id = window()).empty(); });
    return id;
  }
  static std::string title(const std::string& id) {
    std::string line = sh("LC_ALL=C.UTF-8 xprop -id " + id + " -notype _NET_WM_NAME");
    auto first = line.find('"'), last = line.rfind('"');
    return first == std::string::npos || last == first ? ""
                                                       : line.substr(first + 1, last - first - 1);
  }
  static bool maximized(const std::string& id) {
    return sh("xprop -id " + id + " _NET_WM_STATE").find("_NET_WM_STATE_MAXIMIZED_VERT") !=
           std::string::npos;
  }
  bool title_becomes(const std::string& id, const std::string& expected) {
    return eventually([&] { return title(id) == expected; }, 10);
  }

  // Has the test page run one command (a JSON object with a rising id).
  void command(const std::string& json) {
    fs::path dir = app_.folder() / "Data" / "static";
    std::ofstream(dir / "command.tmp") << json;
    fs::rename(dir / "command.tmp", dir / "command.json");
  }

  std::string opened_in_browser() {
    std::ifstream in(home_ / "opened");
    std::string s;
    std::getline(in, s);
    return s;
  }

  XDisplay display_;
  fs::path home_;
  RunningCopy app_{VELMORA_DESKTOP_BIN, true, [](const fs::path& folder) {
                     fs::copy_file(fs::path(VELMORA_APP_TEST_DIR) / "bridge_page.html",
                                   folder / "Data" / "templates" / "index.html",
                                   fs::copy_options::overwrite_existing);
                   }};

 private:
  // The user's browser, as the desktop finds it: records the address it is given.
  void install_fake_browser() {
    fs::create_directories(home_ / ".local/share/applications");
    fs::create_directories(home_ / ".config");
    fs::path script = home_ / "browser.sh";
    std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> \"" << (home_ / "opened").string()
                          << "\"\n";
    fs::permissions(script, fs::perms::owner_all);
    std::ofstream(home_ / ".local/share/applications/testbrowser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" << script.string()
        << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n";
    std::ofstream(home_ / ".config/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/http=testbrowser.desktop\n"
           "x-scheme-handler/https=testbrowser.desktop\n";
  }
};

TEST_F(DesktopTest, WindowTitleBridgeAndClose) {
  start();
  std::string id = wait_window();
  ASSERT_FALSE(id.empty()) << "no window appeared\n" << app_.output();
  EXPECT_EQ(title(id), "Velmora");
  EXPECT_TRUE(eventually([&] { return maximized(id); }, 10)) << "not maximised once the loop ran";

  // From an HTTP thread.
  EXPECT_EQ(request_5050("POST", "/api/set_title", R"({"title": "Über März"})").body,
            "{\"ok\":true}\n");
  EXPECT_TRUE(title_becomes(id, "Über März")) << title(id);
  request_5050("POST", "/api/set_title", "null");
  EXPECT_TRUE(title_becomes(id, "Velmora")) << title(id);

  // From the page's script.
  command(R"({"id": 1, "call": "set_title", "args": ["From the page"]})");
  EXPECT_TRUE(title_becomes(id, "From the page")) << title(id);

  ASSERT_TRUE(maximized(id));
  command(R"({"id": 2, "call": "maximize_restore", "report": true})");
  EXPECT_TRUE(title_becomes(id, "#2 promise resolved undefined")) << title(id);
  EXPECT_TRUE(eventually([&] { return !maximized(id); }, 10)) << "the first call did not restore";
  // Restored, it has its initial size; it can shrink no further than the minimum.
  EXPECT_TRUE(eventually(
      [&] {
        return sh("xwininfo -id " + id + " | grep -E 'Width|Height' | tr -d ' \\n'") ==
               "Width:1280Height:800";
      },
      10))
      << sh("xwininfo -id " + id);
  EXPECT_NE(sh("xprop -id " + id + " WM_NORMAL_HINTS").find("minimum size: 900 by 600"),
            std::string::npos);
  command(R"({"id": 3, "call": "maximize_restore", "report": true})");
  EXPECT_TRUE(title_becomes(id, "#3 promise resolved undefined")) << title(id);
  EXPECT_TRUE(eventually([&] { return maximized(id); }, 10)) << "the second call did not maximise";

  command(R"({"id": 4, "call": "raw", "message": {"call": "nope", "args": []}, "report": true})");
  EXPECT_TRUE(title_becomes(id, "#4 promise rejected velmora has no operation nope")) << title(id);

  // Another site opens in the browser and never inside the window.
  command(R"({"id": 5, "call": "navigate", "href": "http://example.invalid/elsewhere"})");
  EXPECT_TRUE(
      eventually([&] { return opened_in_browser() == "http://example.invalid/elsewhere"; }, 10))
      << "opened: " << opened_in_browser() << app_.output();
  command(R"({"id": 6, "call": "location"})");
  EXPECT_TRUE(title_becomes(id, "http://127.0.0.1:5050/")) << title(id);

  command(R"({"id": 7, "call": "close"})");
  EXPECT_EQ(app_.wait_exit(5), 0) << app_.output();
  EXPECT_FALSE(port_5050_open());
}

// Another server on 127.0.0.1:5050, for as long as it lives: it answers every
// request with a page of its own that reports nothing.
class PortHolder {
 public:
  PortHolder() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(5050);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    held_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && ::listen(fd_, 16) == 0;
    if (held_) server_ = std::thread([this] { serve(); });
  }
  ~PortHolder() { release(); }
  bool held() const { return held_; }
  int served() const { return served_; }
  void release() {
    if (fd_ < 0) return;
    ::shutdown(fd_, SHUT_RDWR);  // ends the accept below
    if (server_.joinable()) server_.join();
    ::close(fd_);
    fd_ = -1;
  }

 private:
  void serve() {
    static const std::string page = "<!doctype html><title>not velmora</title>";
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                              std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + page;
    for (;;) {
      int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) return;
      char request[4096];
      (void)!::read(c, request, sizeof request);
      (void)!::write(c, reply.data(), reply.size());
      ::close(c);
      ++served_;
    }
  }
  int fd_ = -1;
  bool held_ = false;
  std::atomic<int> served_{0};
  std::thread server_;
};

TEST_F(DesktopTest, ThePageIsAskedForOnlyOnceTheServiceListens) {
  // The page asks the service once, without retrying, and shows the answer in
  // the title; the stored config's lists must be in it, and nothing loaded
  // before the page may be left in the history to go back to.
  fs::copy_file(fs::path(VELMORA_APP_TEST_DIR) / "first_request_page.html",
                app_.folder() / "Data" / "templates" / "index.html",
                fs::copy_options::overwrite_existing);
  write_text(app_.folder() / "velmora_data.json",
             R"({"setup_done": true, "config": {"joint_categories": ["Rent", "Zeta"]}})");
  // The port stays taken for a while, so the service binds late: a page asked
  // for before then would be the other server's.
  // It is let go a second after the window shows (well before the service
  // gives up binding), or as soon as something asked it.
  PortHolder holder;
  ASSERT_TRUE(holder.held());
  start();
  std::string id = wait_window();
  eventually([&] { return holder.served() > 0; }, 1);
  holder.release();
  ASSERT_FALSE(id.empty()) << "no window appeared\n" << app_.output();
  EXPECT_TRUE(eventually([&] { return title(id) == "answered 200 Rent,Zeta; history 1"; }, 30))
      << title(id) << "\n" << app_.output();
  EXPECT_EQ(app_.output().find("cannot listen"), std::string::npos) << app_.output();
  EXPECT_TRUE(app_.wait_listening());
}

TEST_F(DesktopTest, ClosingTheWindowThroughTheWindowManagerEndsWith0) {
  start();
  std::string id = wait_window();
  ASSERT_FALSE(id.empty()) << app_.output();
  sh("xdotool windowactivate --sync " + id + " key alt+F4");  // openbox's close key
  EXPECT_EQ(app_.wait_exit(5), 0) << app_.output();
  EXPECT_FALSE(port_5050_open());
}

TEST_F(DesktopTest, APortHeldByAnotherCopyStillGivesAWindow) {
  RunningCopy first;  // a velmora-server that holds 5050
  first.start();
  ASSERT_TRUE(first.wait_listening()) << first.output();
  start();
  std::string id = wait_window();
  ASSERT_FALSE(id.empty()) << app_.output();
  EXPECT_EQ(title(id), "Velmora");
  // Once its retries are over the service thread gives up and says why; the window stays.
  EXPECT_TRUE(
      eventually([&] { return app_.output().find("cannot listen") != std::string::npos; }, 15))
      << app_.output();
  EXPECT_EQ(window(), id);
  EXPECT_EQ(request_5050("POST", "/api/heartbeat").status, 200) << "the first copy still serves";
}

TEST_F(DesktopTest, RestartEndsTheOldProcessAndANewOneServes) {
  start();
  ASSERT_FALSE(wait_window().empty()) << app_.output();
  const pid_t old_pid = app_.pid();

  auto asked = Clock::now();
  EXPECT_EQ(request_5050("POST", "/api/restart").body, "{\"ok\":true}\n");
  EXPECT_LT(Clock::now() - asked, std::chrono::seconds(1)) << "answered only after restarting";
  EXPECT_EQ(app_.wait_exit(10), 0) << app_.output();
  double ended = std::chrono::duration<double>(Clock::now() - asked).count();
  EXPECT_GE(ended, 1.2);
  EXPECT_LE(ended, 4.0);

  std::vector<pid_t> copies;
  EXPECT_TRUE(eventually([&] { return !(copies = pids_of(app_.binary(), old_pid)).empty(); }, 10));
  EXPECT_TRUE(eventually([&] { return request_5050("POST", "/api/heartbeat").status == 200; }, 15));
  std::string id = wait_window();
  EXPECT_FALSE(id.empty()) << "the new copy shows no window";
  EXPECT_EQ(title(id), "Velmora");

  // The copy leads a session of its own, out of reach of the test's process group.
  for (pid_t p : copies) ::kill(p, SIGTERM);
  EXPECT_TRUE(
      eventually([&] { return pids_of(app_.binary(), old_pid).empty() && !port_5050_open(); }, 10));
}

TEST(DesktopWithoutDisplay, EndsNonZeroWithAClearMessage) {
  RunningCopy app(VELMORA_DESKTOP_BIN, true);
  // A name without '=' removes the variable from the started process.
  app.start(fs::temp_directory_path(), {"DISPLAY", "WAYLAND_DISPLAY"});
  int status = app.wait_exit(20);
  EXPECT_NE(status, 0);
  EXPECT_NE(status, -1) << "did not end";
  EXPECT_NE(app.output().find("velmora: cannot open a display"), std::string::npos) << app.output();
  EXPECT_FALSE(port_5050_open());
}

}  // namespace
