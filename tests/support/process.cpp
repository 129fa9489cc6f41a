/*
 * Runs a copy of the server executable from a fresh temporary folder and watches it. The
 * constructor builds the folder, copies the binary and, when asked, the data, then writes a random
 * identity into the version file. start() forks the copy into a process group of its own, with its
 * output sent to a log beside the folder. wait_listening() polls port 5050 until /api/meta reports
 * the version read at start. wait_exit() reaps the process, kill_group() signals its whole group,
 * and the destructor kills a group still running before it removes the folder and the log.
 */
#include "support/process.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "store/json_codec.h"
#include "store/values.h"
#include "support/files.h"
#include "support/http_client.h"

namespace fs = std::filesystem;

RunningCopy::RunningCopy(const std::string& executable, bool with_data,
                         const std::function<void(const fs::path&)>& prepare) {
  std::string tmpl = (fs::temp_directory_path() / "velmora-run-XXXXXX").string();
  // mkdtemp overwrites the XXXXXX in the buffer with a unique name and creates that directory,
  // which is why tmpl's own storage is passed.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  folder_ = tmpl;
  binary_ = folder_ / fs::path(executable).filename();
  fs::copy_file(executable, binary_);
  if (with_data) fs::copy(VELMORA_DATA_DIR, folder_ / "Data", fs::copy_options::recursive);
  std::random_device random;
  identity_ = "test-" + std::to_string(random()) + "-" + std::to_string(random());
  // The identity is written before prepare runs, so prepare may change or remove the version file;
  // start() reads whatever is there at that point.
  write_text(folder_ / "Data" / "velmora_version.txt", identity_);
  if (prepare) prepare(folder_);
}

RunningCopy::~RunningCopy() {
  if (pid_ > 0) {
    // SIGKILL goes to the whole group so that processes the server spawned end too; the wait then
    // reaps the child for up to 5 seconds.
    kill_group(SIGKILL);
    wait_exit(5);
  }
  std::error_code ec;
  fs::remove_all(folder_, ec);
  fs::remove(log_path(), ec);
}

void RunningCopy::start(const fs::path& cwd, const std::vector<std::string>& extra_env,
                        const std::function<void()>& in_child) {
  std::string log = log_path();
  fs::path version_file = folder_ / "Data" / "velmora_version.txt";
  version_at_start_.reset();
  // Read at start rather than at construction, so a test that rewrote the file is matched by its
  // new text; with no file the optional stays empty and wait_listening fails.
  if (fs::exists(version_file)) version_at_start_ = read_text(version_file);
  pid_ = fork();
  if (pid_ == 0) {
    // In the child: a group of its own, so kill_group reaches it and its descendants; standard
    // output and error go to the log; exit code 127 marks a failed chdir or exec.
    setpgid(0, 0);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    FILE* out = fopen(log.c_str(), "w");
    if (out) {
      dup2(fileno(out), 1);
      dup2(fileno(out), 2);
    }
    // putenv stores the pointer it is given rather than copying the string, hence strdup.
    for (const auto& e : extra_env) putenv(strdup(e.c_str()));
    if (in_child) in_child();
    execl(binary_.c_str(), binary_.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Also here, or a kill_group() right after the start may come before the
  // child has a group to be reached by.
  setpgid(pid_, pid_);
}

std::string RunningCopy::output() const {
  std::ifstream in(log_path());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

::testing::AssertionResult RunningCopy::wait_listening(double seconds) const {
  if (pid_ <= 0)
    return ::testing::AssertionFailure() << "the copy in " << folder_ << " never started";
  if (!version_at_start_)
    return ::testing::AssertionFailure() << "Data/velmora_version.txt was gone when the copy in "
                                         << folder_ << " started: nothing tells it apart";
  // The store reports the version file's text trimmed.
  std::string expected(trim_whitespace(*version_at_start_));
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    // A child already reaped by WNOHANG has exited before answering, which ends the wait at once.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_)
      return ::testing::AssertionFailure()
             << "the copy in " << folder_ << " ended before it listened";
    PortReply meta = request_5050("GET", "/api/meta");
    // Status 0 means nothing answered yet, so polling goes on. Any answer decides: the expected
    // version is success, and anything else means another program holds the port.
    if (meta.status != 0) {
      auto doc = parse_json(meta.body);
      const json::value* version =
          doc && doc->is_object() ? doc->as_object().if_contains("app_version") : nullptr;
      if (version && version->is_string() && version->as_string() == expected)
        return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure()
             << "port 5050 is held by a program this test did not start (GET /api/meta answered "
             << meta.status << " " << meta.body.substr(0, 200) << ", expected app_version \""
             << expected << "\" of the copy in " << folder_
             << "); stop it, or run the tests inside unshare -n";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return ::testing::AssertionFailure()
         << "the copy in " << folder_ << " did not listen on 5050 within " << seconds << " s";
}

int RunningCopy::wait_exit(double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (pid_ > 0) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      pid_ = -1;
      // The exit code for a normal exit, otherwise 128 plus the signal number, e.g. 137 for
      // SIGKILL (9).
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // pid_ stays set on time-out, so a later call or the destructor can still reap the process.
    if (std::chrono::steady_clock::now() > end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

void RunningCopy::kill_group(int sig) {
  // A negative pid sends the signal to every process in the group whose id is pid_.
  if (pid_ > 0) ::kill(-pid_, sig);
}

bool port_5050_open() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(5050);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // True only when connect succeeds; the socket is closed in both cases.
  bool open = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return open;
}

PortReply request_5050(const std::string& method, const std::string& path, const std::string& body,
                       const std::string& content_type) {
  Headers headers = {{"Host", "127.0.0.1:5050"}};
  if (method != "GET") headers.emplace_back("Content-Type", content_type);
  // Answer within 10 seconds, connect within 2; a GET carries no body and no Content-Type.
  HttpReply r = http_request(5050, method, path, headers, method == "GET" ? "" : body, 10, 2);
  return {r.status, std::move(r.body)};
}
