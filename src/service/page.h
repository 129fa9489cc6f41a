// The user-interface page and its static files, from the Data folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "service/operation.h"

// GET /: Data/templates/index.html as it stands; a missing page fails (status 500).
Answer index(const Request& request);

// The file below static_dir that url_path (already decoded) names, or nothing
// when it names no regular file there or leads outside the folder.
std::optional<std::filesystem::path> static_file(const std::filesystem::path& static_dir,
                                                 const std::string& url_path);

// The content type for a file name's extension.
std::string content_type_for(const std::filesystem::path& file);
