#include "update/member_paths.h"

#include <algorithm>

namespace {

constexpr std::string_view DATA_PREFIX = "Data/";
// The data file is the user's: no package may replace it, wherever it stands.
constexpr std::string_view NEVER_INSTALLED = "velmora_data.json";

// The components of path with "." and ".." resolved; nothing when ".." climbs
// above its start.
std::optional<std::vector<std::string>> resolve(std::string_view path) {
  std::vector<std::string> parts;
  while (true) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    if (slash == std::string_view::npos) return parts;
    path.remove_prefix(slash + 1);
  }
}

}  // namespace

std::optional<MemberTarget> member_target(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.ends_with('/')) return std::nullopt;
  std::size_t last_slash = path.rfind('/');
  std::string_view file_name =
      std::string_view(path).substr(last_slash == std::string::npos ? 0 : last_slash + 1);
  if (file_name == NEVER_INSTALLED) return std::nullopt;

  MemberTarget target;
  target.listed = path.starts_with(DATA_PREFIX) ? path : std::string(DATA_PREFIX) + path;
  auto parts = resolve(target.listed);
  // Inside means below Data/, not Data/ itself nor a neighbour like Data2/.
  if (!parts || parts->size() < 2 || parts->front() != "Data") return std::nullopt;
  target.inside.assign(parts->begin() + 1, parts->end());
  return target;
}
