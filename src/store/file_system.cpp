/*
 * Passes each call straight to the system call of the same name, qualified with :: so it cannot
 * resolve back to the member, which lets a subclass that overrides one virtual change only that
 * call. list_folder is the one call built from several, and real() hands out the shared instance.
 */
#include "store/file_system.h"

#include <dirent.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

int FileSystem::open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

int FileSystem::openat(int dir, const char* name, int flags, mode_t mode) {
  return ::openat(dir, name, flags, mode);
}

ssize_t FileSystem::read(int fd, void* data, std::size_t size) {
  return ::read(fd, data, size);
}

ssize_t FileSystem::pread(int fd, void* data, std::size_t size, off_t at) {
  return ::pread(fd, data, size, at);
}

ssize_t FileSystem::write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}

off_t FileSystem::lseek(int fd, off_t at, int whence) {
  return ::lseek(fd, at, whence);
}

int FileSystem::sync_file_range(int fd, off_t at, off_t size, unsigned int flags) {
  return ::sync_file_range(fd, at, size, flags);
}

int FileSystem::fsync(int fd) {
  return ::fsync(fd);
}

int FileSystem::fstat(int fd, struct stat* st) {
  return ::fstat(fd, st);
}

int FileSystem::fstatat(int dir, const char* name, struct stat* st, int flags) {
  return ::fstatat(dir, name, st, flags);
}

int FileSystem::fchmod(int fd, mode_t mode) {
  return ::fchmod(fd, mode);
}

int FileSystem::close(int fd) {
  return ::close(fd);
}

int FileSystem::renameat(int from_dir, const char* from, int to_dir, const char* to) {
  return ::renameat(from_dir, from, to_dir, to);
}

int FileSystem::renameat2(int from_dir, const char* from, int to_dir, const char* to,
                          unsigned int flags) {
  return ::renameat2(from_dir, from, to_dir, to, flags);
}

int FileSystem::linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  return ::linkat(from_dir, from, to_dir, to, flags);
}

int FileSystem::unlinkat(int dir, const char* name, int flags) {
  return ::unlinkat(dir, name, flags);
}

ssize_t FileSystem::readlink(const char* path, char* data, std::size_t size) {
  return ::readlink(path, data, size);
}

int FileSystem::mkdirat(int dir, const char* name, mode_t mode) {
  return ::mkdirat(dir, name, mode);
}

int FileSystem::list_folder(int dir, std::vector<std::string>& names) {
  // A descriptor of its own: closedir closes the one it was given.
  int own = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Fails before anything is added to names, leaving errno as openat set it.
  if (own < 0) return -1;
  DIR* folder = ::fdopendir(own);
  if (!folder) {
    // Saved because close may set errno, so the caller still sees why fdopendir failed.
    int err = errno;
    ::close(own);
    errno = err;
    return -1;
  }
  int result = 0;
  while (true) {
    // readdir returns null both at the end and on error, so errno is cleared first to tell the two
    // apart.
    errno = 0;
    const dirent* e = ::readdir(folder);
    if (!e) {
      if (errno != 0) result = -1;
      break;
    }
    std::string_view name = e->d_name;
    // Names are appended, so entries already in the vector stay ahead of them.
    if (name != "." && name != "..") names.emplace_back(name);
  }
  // Kept across closedir, which also closes own, so the caller reads the readdir error.
  int err = errno;
  ::closedir(folder);
  errno = err;
  return result;
}

FileSystem& FileSystem::real() {
  // Built once, on first use, with initialisation the language makes thread-safe; every caller
  // shares this one instance.
  static FileSystem system;
  return system;
}
