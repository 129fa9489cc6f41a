// Starting a detached copy: the restart's new process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "app/process.h"

namespace fs = std::filesystem;

namespace {

std::string read_when_complete(const fs::path& file, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    if (s.str().find("end\n") != std::string::npos) return s.str();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "";
}

TEST(LaunchDetached, StartsANewSessionThatInheritsNoOpenDescriptors) {
  fs::path out = fs::temp_directory_path() / ("velmora-launch-" + std::to_string(getpid()));
  // Open without close-on-exec, the way a library might leave one.
  int leaked = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 3);
  // Reports its pid and session, then waits to be looked at. The shell runs no
  // pipeline, whose pipes would show among its descriptors.
  const std::string script =
      "exec > \"$1\"; read -r stat < /proc/$$/stat; set -- $stat;"
      " echo \"pid $1 session $6\"; echo end; exec sleep 30";
  std::string error;
  ASSERT_TRUE(launch_detached("/bin/sh", {"sh", "-c", script, "sh", out.string()}, error)) << error;
  ::close(leaked);

  std::string report = read_when_complete(out, 10);
  fs::remove(out);
  ASSERT_FALSE(report.empty()) << "the new process did not report";
  std::istringstream in(report);
  std::string word, pid, session;
  in >> word >> pid >> word >> session;
  EXPECT_EQ(pid, session) << "the new process leads a session of its own";
  std::set<int> fds;
  for (const auto& entry : fs::directory_iterator("/proc/" + pid + "/fd")) {
    fds.insert(std::stoi(entry.path().filename()));
  }
  EXPECT_EQ(fds, (std::set<int>{0, 1, 2})) << "only standard input, output and error are inherited";
  ::kill(std::stoi(pid), SIGKILL);
}

TEST(LaunchDetached, AnExecutableThatCannotStartGivesTheReason) {
  std::string error;
  EXPECT_FALSE(launch_detached("/nonexistent/velmora", {"velmora"}, error));
  EXPECT_EQ(error, "/nonexistent/velmora: No such file or directory");
}

}  // namespace
