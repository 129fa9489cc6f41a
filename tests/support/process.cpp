#include "support/process.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/http_client.h"

namespace fs = std::filesystem;

RunningCopy::RunningCopy(const std::string& executable, bool with_data,
                         const std::function<void(const fs::path&)>& prepare) {
  std::string tmpl = (fs::temp_directory_path() / "velmora-run-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  folder_ = tmpl;
  binary_ = folder_ / fs::path(executable).filename();
  fs::copy_file(executable, binary_);
  if (with_data) fs::copy(VELMORA_DATA_DIR, folder_ / "Data", fs::copy_options::recursive);
  if (prepare) prepare(folder_);
}

RunningCopy::~RunningCopy() {
  if (pid_ > 0) {
    kill_group(SIGKILL);
    wait_exit(5);
  }
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

void RunningCopy::start(const fs::path& cwd, const std::vector<std::string>& extra_env) {
  std::string log = (folder_.string() + ".log");
  pid_ = fork();
  if (pid_ == 0) {
    setpgid(0, 0);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    FILE* out = fopen(log.c_str(), "w");
    if (out) {
      dup2(fileno(out), 1);
      dup2(fileno(out), 2);
    }
    for (const auto& e : extra_env) putenv(strdup(e.c_str()));
    execl(binary_.c_str(), binary_.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
}

std::string RunningCopy::output() const {
  std::ifstream in(folder_.string() + ".log");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool RunningCopy::wait_listening(double seconds) const {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (port_5050_open()) return true;
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

int RunningCopy::wait_exit(double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (pid_ > 0) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() > end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

void RunningCopy::kill_group(int sig) {
  if (pid_ > 0) ::kill(-pid_, sig);
}

bool port_5050_open() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(5050);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool open = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return open;
}

PortReply request_5050(const std::string& method, const std::string& path, const std::string& body,
                       const std::string& content_type) {
  Headers headers = {{"Host", "127.0.0.1:5050"}};
  if (method != "GET") headers.emplace_back("Content-Type", content_type);
  HttpReply r = http_request(5050, method, path, headers, method == "GET" ? "" : body, 10, 2);
  return {r.status, std::move(r.body)};
}
