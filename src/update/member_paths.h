// Where an update archive's member goes in the installation folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct MemberTarget {
  std::string listed;               // "Data/..." with slashes, as the install answers it
  std::vector<std::string> inside;  // the destination's components below Data/, resolved
};

// The target of the member named name: backslashes become slashes; folder
// entries, any file named velmora_data.json and anything whose path, with "."
// and ".." resolved, does not lie inside Data/ give nothing (the member is
// skipped). A name not already below "Data/" is placed there.
std::optional<MemberTarget> member_target(std::string_view name);
