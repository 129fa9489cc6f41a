// What the update tests need: a local HTTPS release server with a certificate
// made at test time, ZIP archives built in the test, and a service whose
// update routes use that server.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/routes.h"
#include "store/json_codec.h"
#include "support/files.h"
#include "support/household_fixture.h"
#include "support/test_service.h"
#include "update/release_config.h"
#include "update/updates.h"

extern char** environ;

namespace update_test {

namespace fs = std::filesystem;

// A temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (fs::temp_directory_path() / "velmora-update-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Starts args (looked up on PATH) with standard output to out; gives its pid.
inline pid_t spawn(const std::vector<std::string>& args, const fs::path& out) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
  return pid;
}

inline int run(const std::vector<std::string>& args, const fs::path& out) {
  int status = 0;
  waitpid(spawn(args, out), &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A self-signed certificate for 127.0.0.1 in folder: cert.pem and key.pem.
inline void make_certificate(const fs::path& folder) {
  int rc = run(
      {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
       "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
       "-keyout", (folder / "key.pem").string(), "-out", (folder / "cert.pem").string()},
      folder / "openssl.out");
  if (rc != 0) throw std::runtime_error("openssl could not make a certificate");
}

// release_server.py on 127.0.0.1 with an ephemeral port, answering from the
// routes the test sets.
class ReleaseServer {
 public:
  explicit ReleaseServer(const fs::path& folder) : folder_(folder) {
    make_certificate(folder_);
    set_routes(json::object());
    fs::path script = fs::path(__FILE__).parent_path() / "release_server.py";
    pid_ = spawn({"python3", script.string(), folder_.string()}, folder_ / "port");
    for (int i = 0; i < 200 && port_ == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::string text = read_text(folder_ / "port");
      if (text.find('\n') != std::string::npos) port_ = std::stoi(text);
    }
    if (port_ == 0) throw std::runtime_error("the release server did not start");
  }
  ~ReleaseServer() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

  int port() const { return port_; }
  std::string base() const { return "https://127.0.0.1:" + std::to_string(port_); }
  fs::path cert() const { return folder_ / "cert.pem"; }
  const fs::path& folder() const { return folder_; }

  // path -> how to answer it (see release_server.py).
  void set_routes(const json::object& routes) {
    write_text(folder_ / "routes.json.new", json::serialize(routes));
    fs::rename(folder_ / "routes.json.new", folder_ / "routes.json");
  }
  // The requests received so far: {"path", "user_agent"} each.
  std::vector<json::value> requests() const {
    std::vector<json::value> seen;
    std::string log = read_text(folder_ / "requests.log");
    for (std::size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
      seen.push_back(J(log.substr(at, end - at)));
    return seen;
  }

 private:
  fs::path folder_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// One member of a test archive: a file, or a folder entry when folder is set.
struct Member {
  std::string name;
  std::string_view content;  // must outlive make_zip
  bool folder = false;
  bool stored = false;  // not compressed, so that its bytes appear in the archive
};

// The bytes of a ZIP archive with members in this order, built at path.
inline std::string make_zip(const fs::path& path, const std::vector<Member>& members) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) throw std::runtime_error("zip_open failed");
  for (const Member& m : members) {
    zip_int64_t index = -1;
    if (m.folder) {
      index = zip_dir_add(z, m.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      zip_source_t* src = zip_source_buffer(z, m.content.data(), m.content.size(), 0);
      index = zip_file_add(z, m.name.c_str(), src, ZIP_FL_ENC_UTF_8);
      if (index >= 0 && m.stored) zip_set_file_compression(z, index, ZIP_CM_STORE, 0);
    }
    if (index < 0) throw std::runtime_error("cannot add " + m.name + ": " + zip_strerror(z));
  }
  if (zip_close(z) != 0) throw std::runtime_error("zip_close failed");
  return read_text(path);
}

// A service whose update routes use the local release server (repository
// acme/ui) and trust its certificate; every other route as the program has it.
class UpdateTest : public ::testing::Test {
 protected:
  UpdateTest() : server_(work_.path()) {
    config_ = UpdateConfig{server_.base(), server_.base(), "acme", "ui", server_.cert().string()};
    // The update routes read config_ on each request, so a test may change it.
    RouteTable routes = route_table(shell_);
    for (Route& r : routes) {
      if (r.path == "/api/check_update")
        r.handler =
            RequestHandler([this](const Request& q) { return api_check_update(q, config_); });
      if (r.path == "/api/update/download")
        r.handler =
            RequestHandler([this](const Request& q) { return api_download_update(q, config_); });
    }
    service_ = std::make_unique<TestService>(std::move(routes));
  }

  TestService& ts() { return *service_; }
  fs::path data() { return ts().folder() / "Data"; }
  std::string asset_url(const std::string& file) const {
    return server_.base() + "/acme/ui/releases/download/v1.8.0/" + file;
  }
  std::string asset_path(const std::string& file) const {
    return "/acme/ui/releases/download/v1.8.0/" + file;
  }
  // Puts archive bytes on the server under asset_path(file).
  json::object archive_route(const std::string& file, const std::string& bytes) {
    write_text(server_.folder() / file, bytes);
    return {{"file", file}};
  }

  TempFolder work_;
  ReleaseServer server_;
  UpdateConfig config_;
  Shell shell_;
  std::unique_ptr<TestService> service_;
};

// Every file below folder, relative to it, sorted.
inline std::vector<std::string> files_below(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (!e.is_directory()) found.push_back(fs::relative(e.path(), folder).string());
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace update_test
