// File locations and the start-up steps shared by both executables.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/routes.h"
#include "app/shell.h"
#include "service/service.h"
#include "store/store.h"

// The running executable's file, whatever the current directory is.
std::filesystem::path executable_path();

// Moves budget_data.json to velmora_data.json and version.txt to
// velmora_version.txt within base_dir, each only when the new name is free.
// Failures are ignored.
void migrate_legacy_files(const std::filesystem::path& base_dir);

// Creates Data/ and a version file holding APP_VERSION when there is none.
// Never changes an existing one; failures are ignored.
void write_version_file(const Store& store);

// The process-wide parts, set up in the start-up order.
class Application {
 public:
  // Steps up to the service thread: installation folder, legacy moves, store,
  // service (not listening), empty category lists.
  Application(int argc, char** argv);

  // Starts the service thread: version file, then bind (retried for a few
  // seconds while an old copy still holds the port), the start-up load, and
  // serve. on_listening runs on that thread as soon as the port is held:
  // connections made from then on wait until the start-up load is done, so
  // the first request is served with the category lists in place. When it
  // cannot bind, the reason goes to standard error and on_bind_failure runs.
  void start_service(std::function<void()> on_listening, std::function<void()> on_bind_failure);

  // Ends the process with status once no operation is between its load and
  // its save; the service's threads are not waited for.
  [[noreturn]] void exit(int status);

  Store& store() { return store_; }
  Shell& shell() { return shell_; }
  Service& service() { return service_; }

 private:
  // Removes what ended saves left and sets the category lists from the
  // stored config.
  void initial_load();

  Shell shell_;
  Store store_;
  RouteTable routes_;
  Service service_;
  std::thread service_thread_;
};
