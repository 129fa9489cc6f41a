#include "app/startup.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "app/process.h"
#include "store/constants.h"
#include "update/data_folder_stage.h"

namespace fs = std::filesystem;

fs::path executable_path() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::absolute("velmora") : exe;
}

void migrate_legacy_files(const fs::path& base_dir) {
  const std::pair<const char*, const char*> legacy[] = {
      {"budget_data.json", "velmora_data.json"},
      {"version.txt", "velmora_version.txt"},
  };
  for (const auto& [old_name, new_name] : legacy) {
    std::error_code ec;
    fs::path from = base_dir / old_name, to = base_dir / new_name;
    if (fs::exists(from, ec) && !fs::exists(to, ec)) fs::rename(from, to, ec);
  }
}

void write_version_file(const Store& store) {
  std::error_code ec;
  fs::create_directories(store.data_folder(), ec);
  // O_EXCL: an existing version file is never touched.
  int fd = ::open(store.version_file().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::string_view v = APP_VERSION;
  ssize_t n = ::write(fd, v.data(), v.size());
  (void)n;
  ::close(fd);
}

static fs::path base_dir_of(const fs::path& exe) {
  return exe.parent_path();
}

Application::Application(int argc, char** argv)
    : shell_{executable_path(), std::vector<std::string>(argv, argv + argc), nullptr},
      store_(base_dir_of(shell_.executable)),
      routes_(route_table(shell_)),
      service_(store_, routes_) {
  // Every request runs on a thread of its own and may build a document-sized
  // tree: threads share a couple of heaps instead of each keeping its own. The
  // allocator's own mapping threshold is kept: it rises to the size of freed
  // large blocks, so the next answer reuses their pages instead of faulting in
  // fresh ones (twice as fast for a large document); the store gives its own
  // memory back after a large document.
  mallopt(M_ARENA_MAX, 2);
  migrate_legacy_files(store_.base_dir());
  remove_install_leftovers(store_.data_folder());
  Store::Held held(store_);
  store_.set_category_lists(held, json::array(), json::array(), json::array());
}

void Application::start_service(std::function<void()> on_listening,
                                std::function<void()> on_bind_failure) {
  service_thread_ = std::thread([this, on_listening = std::move(on_listening),
                                 on_bind_failure = std::move(on_bind_failure)] {
    write_version_file(store_);
    std::string error;
    // A restarted copy starts while the old one may still hold the port.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!service_.bind(PORT, error)) {
      if (std::chrono::steady_clock::now() > give_up) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        if (on_bind_failure) on_bind_failure();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The window may ask for the page now: its connections wait in the
    // backlog while the start-up load runs, and nothing is served before it.
    if (on_listening) on_listening();
    initial_load();
    service_.run();
  });
  service_thread_.detach();  // the service never keeps the process alive
}

void Application::exit(int status) {
  store_.lock().lock();
  process::exit_now(status);
}

void Application::initial_load() {
  Store::Held held(store_);
  store_.remove_leftovers(held);
  // Only the category lists are kept; the document is dropped in one piece.
  json::monotonic_resource arena;
  try {
    store_.load_data(held, json::storage_ptr(&arena));
  } catch (const std::exception& e) {
    // A data file that cannot be read now fails each request that needs it;
    // the process still starts, with empty lists, so the user sees why.
    std::fprintf(stderr, "velmora: cannot read the data file: %s\n", e.what());
  }
}
