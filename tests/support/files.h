// Whole-file reads and writes for tests.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

// Writes text as the whole file, creating its folders.
inline void write_text(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// The whole file; empty when it cannot be read.
inline std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Removes a test's folder and all it holds. A save's old file may be going
// away on a thread of its own meanwhile, which can make one pass fail midway.
inline void remove_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  for (int attempt = 0; attempt < 50 && std::filesystem::exists(folder, ec); ++attempt) {
    std::filesystem::remove_all(folder, ec);
    if (ec) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
