// The system calls through which the store reaches its files, as one
// replaceable object: the product uses the real calls, tests put a wrapper
// around them that fails chosen calls, to show what each failure leaves.
// Each call behaves as the system call of its name: -1 (or a negative count)
// with errno set on failure.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual int open(const char* path, int flags, mode_t mode = 0);
  virtual int openat(int dir, const char* name, int flags, mode_t mode = 0);
  virtual ssize_t read(int fd, void* data, std::size_t size);
  virtual ssize_t pread(int fd, void* data, std::size_t size, off_t at);
  virtual ssize_t write(int fd, const void* data, std::size_t size);
  virtual off_t lseek(int fd, off_t at, int whence);
  // A head start for the disk on a range already written; no durability.
  virtual int sync_file_range(int fd, off_t at, off_t size, unsigned int flags);
  virtual int fsync(int fd);
  virtual int fstat(int fd, struct stat* st);
  virtual int fstatat(int dir, const char* name, struct stat* st, int flags);
  virtual int fchmod(int fd, mode_t mode);
  virtual int close(int fd);
  virtual int renameat(int from_dir, const char* from, int to_dir, const char* to);
  virtual int renameat2(int from_dir, const char* from, int to_dir, const char* to,
                        unsigned int flags);
  virtual int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags);
  virtual int unlinkat(int dir, const char* name, int flags);
  // The text of the symbolic link at path into data (not terminated).
  virtual ssize_t readlink(const char* path, char* data, std::size_t size);
  virtual int mkdirat(int dir, const char* name, mode_t mode);
  // The names in the open folder dir, "." and ".." left out, into names:
  // 0, or -1 with errno set (names then holds what was read).
  virtual int list_folder(int dir, std::vector<std::string>& names);

  // The process's real calls.
  static FileSystem& real();
};
