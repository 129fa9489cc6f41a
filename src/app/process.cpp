/*
 * The process-level operations the route table binds: a heartbeat, a window title, and a restart,
 * plus the spawning and exiting they need. A restart flips the shell's restart_pending flag once
 * and hands a detached thread to do_restart. That thread waits, starts a copy of this executable
 * with the same arguments through launch_detached, then ends this process through exit_now.
 * exit_now flushes both output streams first because _Exit runs no destructors, atexit handlers or
 * stream flushes.
 */
#include "app/process.h"

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "app/shell.h"
#include "app/window_api.h"
#include "store/constants.h"

extern char** environ;

Answer api_heartbeat(const Request&) {
  return ok_unchanged();
}

Answer api_set_title(const Request& request, Shell& shell) {
  json::value title = request.body().get("title", APP_NAME);
  if (shell.window && title.is_string()) shell.window->set_title(std::string(title.get_string()));
  return ok_unchanged();
}

Answer api_restart(const Request&, Shell& shell) {
  // A page that posts twice must not start two copies.
  if (!shell.restart_pending.exchange(true))
    std::thread(process::do_restart, shell.executable, shell.argv).detach();
  return ok_unchanged();
}

bool launch_detached(const std::filesystem::path& executable, const std::vector<std::string>& argv,
                     std::string& error) {
  std::vector<char*> args;
  // posix_spawn takes non-const char pointers; the strings stay owned by argv, which outlives the
  // spawn call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // posix_spawn reports a failed exec to the caller, and unlike a hand-written
  // fork it is safe in a process with many threads.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, to_default;
  sigemptyset(&none);
  sigemptyset(&to_default);
  // The server blocks SIGINT and SIGTERM and ignores SIGPIPE, and both are inherited across exec.
  // So the copy gets an empty mask, and these signals are put back to their default actions.
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&to_default, sig);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &to_default);
  // Without SETSIGMASK and SETSIGDEF the two sets above are not applied.
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // Descriptors from 3 up, including any socket this process holds, are closed in the copy.
  posix_spawn_file_actions_addclosefrom_np(&files, 3);

  pid_t pid = 0;
  // rc is an error number returned directly, not through errno.
  int rc = posix_spawn(&pid, executable.c_str(), &files, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) error = executable.string() + ": " + std::generic_category().message(rc);
  return rc == 0;
}

namespace process {

void do_restart(std::filesystem::path executable, std::vector<std::string> argv) {
  // The page's answer was already returned; this wait lets it be sent. The copy retries its bind
  // for up to 5 s, and this process ends about 0.3 s after the launch, well inside that window.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  std::string error;
  if (!launch_detached(executable, argv, error)) {
    std::printf("Restart launch failed: %s\n", error.c_str());
  }
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The status is 0 even when the launch failed.
  exit_now(0);
}

void exit_now(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

}  // namespace process
