// What the process-level operations need to know about the running process.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

class WindowAPI;

struct Shell {
  std::filesystem::path executable;  // the running executable's file
  std::vector<std::string> argv;     // the arguments this process received, passed on by a restart
  WindowAPI* window = nullptr;       // the bridge; none in the windowless server
  std::atomic<bool> restart_pending{false};
};
