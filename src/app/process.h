// HTTP operations on the process and the window, and the process control they use.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/shell.h"
#include "service/operation.h"

// POST /api/heartbeat: {"ok": true}, nothing else.
Answer api_heartbeat(const Request& request);

// POST /api/set_title: sets the window's title to the body's title ("Velmora"
// when absent). No window, a title that is not a text or a failing window kit:
// nothing changes. Always {"ok": true}.
Answer api_set_title(const Request& request, Shell& shell);

// POST /api/restart: answers {"ok": true} at once; a background thread then
// starts a detached copy of this executable and ends this process with status 0.
// While a restart is pending, a further one answers the same and does nothing.
Answer api_restart(const Request& request, Shell& shell);

// Starts executable with argv (argv[0] included) in a session of its own, with
// default signal handling and no open descriptors but standard input, output
// and error. Gives false with the reason in error when it cannot be started.
bool launch_detached(const std::filesystem::path& executable, const std::vector<std::string>& argv,
                     std::string& error);

namespace process {

// The restart task: after 1.2 s starts the copy, reports a failed start on
// standard output, and 0.3 s later ends the process at once with status 0.
[[noreturn]] void do_restart(std::filesystem::path executable, std::vector<std::string> argv);

// Ends the process at once with status, after flushing standard output and
// error: no window is closed and no thread is waited for.
[[noreturn]] void exit_now(int status);

}  // namespace process
