// The user-interface page and its static files, from the Data folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "service/operation.h"

// GET /: Data/templates/index.html as it stands; a missing page fails (status 500).
Answer index(const Request& request);

// The file below static_dir that url_path (already decoded) names, or nothing
// when it names no regular file there, leads outside the folder, or passes
// through an update's temporary file.
std::optional<std::filesystem::path> static_file(const std::filesystem::path& static_dir,
                                                 const std::string& url_path);

// An update install's temporary file name: ".velmora-update-" and the
// sixteen digits of generated_name, or (from earlier versions) digits, "-",
// digits. Such a file is half written: never served, removed at start.
inline constexpr std::string_view INSTALL_TEMPORARY_PREFIX = ".velmora-update-";
bool is_install_temporary(std::string_view name);

// The content type for a file name's extension.
std::string content_type_for(const std::filesystem::path& file);
