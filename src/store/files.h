// The system's file calls as the store uses them, made through a FileSystem
// (the real one unless one is given). Each failure throws a
// std::system_error that names the path.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "store/file_system.h"

// An open descriptor, closed when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : FileDescriptor(FileSystem::real(), fd) {}
  FileDescriptor(FileSystem& sys, int fd) : sys_(&sys), fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept
      : sys_(other.sys_), fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    std::swap(sys_, other.sys_);
    std::swap(fd_, other.fd_);
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int release() { return std::exchange(fd_, -1); }

 private:
  FileSystem* sys_;
  int fd_;
};

// Sixteen lower-case hexadecimal digits that no other process can predict:
// the generated part of the names of new files and second names.
std::string random_hex();

// Opens path (relative to the folder dir when given) for reading, following
// links unless told not to, without ever blocking: a FIFO opens at once.
// An unopened descriptor with errno set when it cannot be opened.
FileDescriptor open_to_read(FileSystem& sys, const std::filesystem::path& path);
FileDescriptor open_to_read_in(FileSystem& sys, int dir, const std::string& name,
                               bool follow_links);

// Reads the whole regular file open as fd into out, reusing its capacity; st
// gets the file's status from before the read. Throws when it is not a
// regular file or a read fails.
void read_whole(FileSystem& sys, int fd, const std::filesystem::path& path, struct stat& st,
                std::string& out);

// Reads the regular file open as fd through buffer (its size is the size of
// each read) and hands each piece read to take, until the end or until take
// gives false. st gets the file's status from before the read. Throws as
// read_whole does.
void read_pieces(FileSystem& sys, int fd, const std::filesystem::path& path, struct stat& st, std::string& buffer,
                 const std::function<bool(std::string_view)>& take);

// The whole regular file at path, or nothing when it is missing or cannot be
// opened or read. Never blocks.
std::optional<std::string> read_file(const std::filesystem::path& path);

// The folder, open for the *at calls and for fsync. Throws when it cannot be opened.
FileDescriptor open_folder(FileSystem& sys, const std::filesystem::path& folder);

// path with the symbolic links of its last component followed to the file
// they finally name, which need not exist.
std::filesystem::path resolve_links(FileSystem& sys, std::filesystem::path path);

// A file of a new, unguessable name (name_prefix and random_hex) in an open
// folder, created for writing (O_EXCL: a fresh inode, never an existing file,
// and never through a link). It is removed again when it goes out of scope
// without having been renamed into place.
class NewFile {
 public:
  NewFile(FileSystem& sys, int dir, const std::filesystem::path& folder,
          const std::string& name_prefix, mode_t mode);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  void set_mode(mode_t mode);
  void write(std::string_view data);
  // Flushes the contents to disk and closes the file; st gets its status.
  void sync_and_close(struct stat& st);
  // Closes the file without waiting for the disk.
  void close();
  // Renames the file over name in the same folder (a link of that name is
  // itself replaced, never what it points to).
  void rename_to(const std::string& name);

 private:
  FileSystem& sys_;
  int dir_;
  std::filesystem::path folder_;
  std::string name_;
  int fd_ = -1;
  bool placed_ = false;
  // Bytes written, and how many of them the disk has been asked to take.
  off_t written_ = 0;
  off_t started_ = 0;
};

// Gives the file name in the open folder a second name, aside or else aside
// followed by -2, -3, ... (the first free one: a taken name never stops it),
// never replacing a file that exists; gives that name. The file keeps its
// name too where the folder can hold hard links, so that it is not missing
// until it is replaced; otherwise it is renamed. Throws when the folder refuses.
std::string keep_aside(FileSystem& sys, int dir, const std::filesystem::path& folder, const std::string& name,
                       const std::string& aside);

// Whether the open folder holds, under a name that starts with prefix, a
// regular file with the same bytes as the regular file name (or that file
// itself by another name). Throws when name cannot be read.
bool has_copy(FileSystem& sys, int dir, const std::filesystem::path& folder, const std::string& name,
              const std::string& prefix);

// A second name for a large file about to be replaced, so that replacing it
// does not free its blocks while the caller waits (milliseconds for a large
// file on ext4): the second name is removed on a thread of its own when this
// goes out of scope. Nothing is done for a small file, or where the folder
// cannot hold hard links.
class Retired {
 public:
  // The prefix of the second names: what a process that ended before
  // removing them left can be found by it.
  static std::string prefix_for(const std::string& name) { return name + ".old-"; }

  Retired(FileSystem& sys, int dir, const std::filesystem::path& folder, const std::string& name,
          off_t size);
  ~Retired();
  Retired(const Retired&) = delete;
  Retired& operator=(const Retired&) = delete;

 private:
  std::filesystem::path path_;  // empty when there is no second name
};

// Whether name is prefix followed by a generated part: the sixteen lower-case
// hexadecimal digits that NewFile and Retired add, and nothing else.
bool generated_name(std::string_view name, std::string_view prefix);

// Removes the files of folder whose names are generated from prefix (see
// generated_name): a user's own files that merely start with it stay.
// Failures are ignored.
void remove_leftovers(const std::filesystem::path& folder, const std::string& prefix);

// Flushes an open folder's entries (a rename in it) to disk.
void sync_folder(FileSystem& sys, int dir, const std::filesystem::path& folder);
