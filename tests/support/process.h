// A real velmora-server (or another executable) copied into a temporary
// installation folder and started there, listening on 127.0.0.1:5050.
//
// Each copy gets a version file of its own, Data/velmora_version.txt holding a
// random text, by which wait_listening() tells it from any other Velmora on
// 5050 (the user's own, say), which a test must never reach.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class RunningCopy {
 public:
  // Copies executable (and the built Data/ when with_data) into a new folder
  // and writes the version file; prepare may lay out files there before the
  // start.
  explicit RunningCopy(const std::string& executable = VELMORA_SERVER_BIN, bool with_data = false,
                       const std::function<void(const std::filesystem::path&)>& prepare = {});
  ~RunningCopy();

  // Starts the copy (in its own process group) with cwd as current directory;
  // in_child runs in the new process just before the executable replaces it.
  void start(const std::filesystem::path& cwd = std::filesystem::temp_directory_path(),
             const std::vector<std::string>& extra_env = {},
             const std::function<void()>& in_child = {});
  // Success once this copy answers on 5050, told by the version that
  // /api/meta reports being the one in its folder at the start; failure when
  // the copy ends, time runs out, or someone else answers there.
  ::testing::AssertionResult wait_listening(double seconds = 20.0) const;
  // The random version written into this copy's folder.
  const std::string& identity() const { return identity_; }
  // Waits for the process to end; its exit status, or -1 when it did not end in time.
  int wait_exit(double seconds);
  void kill_group(int sig);

  pid_t pid() const { return pid_; }
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path binary() const { return binary_; }
  std::string output() const;  // what it wrote to standard output and error

 private:
  // The copy's output, beside its folder so that the folder holds only what
  // the copy itself writes.
  std::string log_path() const { return folder_.string() + ".log"; }
  std::filesystem::path folder_;
  std::filesystem::path binary_;
  std::string identity_;
  std::optional<std::string> version_at_start_;  // the version file when started
  pid_t pid_ = -1;
};

// Whether something accepts connections on 127.0.0.1:5050.
bool port_5050_open();

// One HTTP request to 127.0.0.1:5050; status 0 when nothing answered. Only
// for a copy that wait_listening() found there.
struct PortReply {
  int status = 0;
  std::string body;
};
PortReply request_5050(const std::string& method, const std::string& path,
                       const std::string& body = "",
                       const std::string& content_type = "application/json");
