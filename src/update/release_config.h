// Where releases of the user-interface package come from, and which download
// addresses an install accepts.
#pragma once

#include <string>
#include <string_view>

struct UpdateConfig {
  std::string api_base;       // the release service, e.g. "https://api.github.com"
  std::string download_base;  // where the repository's assets live, e.g. "https://github.com"
  std::string owner;          // the release repository
  std::string repo;
  std::string ca_file;  // trusted certificates; empty for the system's own
};

// The build's configuration: the real release service and the repository set
// at build time, trusting the system's certificates. The program has no other;
// only tests bind another one into the routes.
UpdateConfig release_config();

// The latest-release operation: <api_base>/repos/<owner>/<repo>/releases/latest.
std::string latest_release_url(const UpdateConfig& config);

// Whether url is an asset download of the configured repository: https, the
// download base's host and port, no user, query or fragment, and a path below
// /<owner>/<repo>/releases/download/ without "." or ".." segments (percent-
// encoded or not) or encoded separators that could lead elsewhere.
bool is_release_asset_url(const UpdateConfig& config, std::string_view url);
