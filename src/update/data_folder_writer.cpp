/*
 * Writes files below the Data folder relative to an open descriptor of it. Each path is walked
 * component by component with openat and O_NOFOLLOW, so a link on the way is refused. Each file is
 * written as a NewFile in its final folder, filled from a Reader in 64 KiB chunks, closed, and
 * then renamed to its name.
 */
#include "update/data_folder_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "service/page.h"
#include "store/files.h"
#include "update/https_get.h"

namespace {

[[noreturn]] void fail(const std::string& shown, const std::string& why) {
  throw UpdateError("Cannot write " + shown + ": " + why);
}

// The system's failure of the last call, as text.
std::string errno_text(int err = errno) {
  return std::generic_category().message(err);
}

// The folder parent/name, created when missing, opened without following a link.
FileDescriptor open_folder(int parent, const std::string& name, const std::string& shown) {
  // EEXIST is accepted; openat with O_DIRECTORY then rejects an entry that is not a folder.
  if (::mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST) fail(shown, errno_text());
  FileDescriptor fd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.is_open()) {
    int err = errno;
    struct stat st;
    // The open's errno does not single out a link, so lstat tells one apart for a clearer message.
    if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
      fail(shown, name + " is a symbolic link");
    fail(shown, errno_text(err));
  }
  return fd;
}

}  // namespace

DataFolderWriter::DataFolderWriter(const std::filesystem::path& data_folder) {
  std::error_code ec;
  std::filesystem::create_directories(data_folder, ec);
  folder_fd_ = ::open(data_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd_ < 0) fail(data_folder.string(), errno_text());
}

DataFolderWriter::~DataFolderWriter() {
  if (folder_fd_ >= 0) ::close(folder_fd_);
}

void DataFolderWriter::write(const std::vector<std::string>& inside, const std::string& shown,
                             const Reader& read) {
  if (inside.empty()) fail(shown, "no file name");
  // A duplicate is used because folder is reassigned level by level, while folder_fd_ stays for
  // later writes.
  FileDescriptor folder(::dup(folder_fd_));
  if (!folder.is_open()) fail(shown, errno_text());
  // All components but the last are folders: {"img","a.png"} opens img, then writes a.png inside
  // it.
  for (std::size_t i = 0; i + 1 < inside.size(); ++i)
    folder = open_folder(folder.get(), inside[i], shown);

  try {
    // Removed again unless renamed into place.
    NewFile file(FileSystem::real(), folder.get(), shown, std::string(INSTALL_TEMPORARY_PREFIX),
                 0644);
    char buffer[64 * 1024];
    while (std::size_t n = read(buffer, sizeof buffer)) file.write(std::string_view(buffer, n));
    file.close();
    file.rename_to(inside.back());
  } catch (const std::system_error& e) {
    fail(shown, e.code().message());
  }
}

DataFolderWriter::Reader DataFolderWriter::text(const std::string& content) {
  return [content, at = std::size_t{0}](char* buffer, std::size_t size) mutable {
    // at never passes content.size(), so n reaches 0 once all is given. For example, 100 bytes
    // read with size 64 give 64, then 36, then 0.
    std::size_t n = std::min(size, content.size() - at);
    std::memcpy(buffer, content.data() + at, n);
    at += n;
    return n;
  };
}
