// Installing an update archive into the Data folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "update/data_folder_writer.h"

// An archive may unpack to at most this much, in at most this many members.
inline constexpr std::size_t MAX_UNPACKED_BYTES = 200u * 1024 * 1024;
inline constexpr std::size_t MAX_MEMBERS = 10000;

// Opens bytes as a ZIP archive and writes each member that has a target
// (member_target) through data, in the order of the central directory. Gives
// the listed paths of the members written, in that order. Throws UpdateError
// for bytes that are not a ZIP archive, a damaged member or a failed write,
// leaving what was written before; an archive past the bounds is refused
// before anything is written.
std::vector<std::string> install_archive(std::string_view bytes, DataFolderWriter& data);
