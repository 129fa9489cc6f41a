// The real file calls with a record of each call made, and failures on
// demand: a chosen call, the n-th call of a kind, or every write cut short.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include "store/file_system.h"

class FaultyFileSystem : public FileSystem {
 public:
  enum class Call {
    Open, Openat, Read, Pread, Write, Lseek, SyncFileRange, Fsync, Fstat, Fstatat, Fchmod,
    Close, Renameat, Renameat2, Linkat, Unlinkat, Readlink, Mkdirat, ListFolder
  };
  struct Made {
    Call call;
    std::string what;  // the name or the descriptor it was made on
  };

  // Forgets the record and any failure asked for.
  void reset() {
    made_.clear();
    fail_index_ = NONE;
    rules_.clear();
    short_writes_ = false;
  }
  // Fails the call at this place of the record (0 is the next call made) with err.
  void fail_at(std::size_t index, int err) {
    fail_index_ = made_.size() + index;
    err_ = err;
  }
  // Fails the nth call (from 1) of this kind, counted from now, with err;
  // beside any other failure asked for.
  void fail(Call call, int nth, int err) { rules_.push_back({call, nth, err}); }
  // Every write takes at most one byte, as a full disk or a signal may cut it.
  void cut_writes_short() { short_writes_ = true; }
  const std::vector<Made>& made() const { return made_; }

  int open(const char* path, int flags, mode_t mode) override {
    return call(Call::Open, path) ? real().open(path, flags, mode) : -1;
  }
  int openat(int dir, const char* name, int flags, mode_t mode) override {
    return call(Call::Openat, name) ? real().openat(dir, name, flags, mode) : -1;
  }
  ssize_t read(int fd, void* data, std::size_t size) override {
    return call(Call::Read, fd) ? real().read(fd, data, size) : -1;
  }
  ssize_t pread(int fd, void* data, std::size_t size, off_t at) override {
    return call(Call::Pread, fd) ? real().pread(fd, data, size, at) : -1;
  }
  ssize_t write(int fd, const void* data, std::size_t size) override {
    if (!call(Call::Write, fd)) return -1;
    return real().write(fd, data, short_writes_ && size > 1 ? 1 : size);
  }
  off_t lseek(int fd, off_t at, int whence) override {
    return call(Call::Lseek, fd) ? real().lseek(fd, at, whence) : -1;
  }
  int sync_file_range(int fd, off_t at, off_t size, unsigned int flags) override {
    return call(Call::SyncFileRange, fd) ? real().sync_file_range(fd, at, size, flags) : -1;
  }
  int fsync(int fd) override { return call(Call::Fsync, fd) ? real().fsync(fd) : -1; }
  int fstat(int fd, struct stat* st) override {
    return call(Call::Fstat, fd) ? real().fstat(fd, st) : -1;
  }
  int fstatat(int dir, const char* name, struct stat* st, int flags) override {
    return call(Call::Fstatat, name) ? real().fstatat(dir, name, st, flags) : -1;
  }
  int fchmod(int fd, mode_t mode) override {
    return call(Call::Fchmod, fd) ? real().fchmod(fd, mode) : -1;
  }
  int close(int fd) override {
    // The descriptor is closed even when the close reports a failure, as on Linux.
    bool ok = call(Call::Close, fd);
    int result = real().close(fd);
    return ok ? result : -1;
  }
  int renameat(int from_dir, const char* from, int to_dir, const char* to) override {
    return call(Call::Renameat, to) ? real().renameat(from_dir, from, to_dir, to) : -1;
  }
  int renameat2(int from_dir, const char* from, int to_dir, const char* to,
                unsigned int flags) override {
    return call(Call::Renameat2, to) ? real().renameat2(from_dir, from, to_dir, to, flags) : -1;
  }
  int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) override {
    return call(Call::Linkat, to) ? real().linkat(from_dir, from, to_dir, to, flags) : -1;
  }
  int unlinkat(int dir, const char* name, int flags) override {
    return call(Call::Unlinkat, name) ? real().unlinkat(dir, name, flags) : -1;
  }
  ssize_t readlink(const char* path, char* data, std::size_t size) override {
    return call(Call::Readlink, path) ? real().readlink(path, data, size) : -1;
  }
  int mkdirat(int dir, const char* name, mode_t mode) override {
    return call(Call::Mkdirat, name) ? real().mkdirat(dir, name, mode) : -1;
  }
  int list_folder(int dir, std::vector<std::string>& names) override {
    return call(Call::ListFolder, dir) ? real().list_folder(dir, names) : -1;
  }

 private:
  static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

  // Records the call; false (with errno set) when it is to fail.
  bool call(Call c, const std::string& what) {
    std::size_t index = made_.size();
    made_.push_back({c, what});
    bool failing = index == fail_index_;
    int err = err_;
    for (Rule& rule : rules_) {
      if (rule.call == c && rule.left > 0 && --rule.left == 0) {
        failing = true;
        err = rule.err;
      }
    }
    if (failing) errno = err;
    return !failing;
  }
  bool call(Call c, int fd) { return call(c, "fd " + std::to_string(fd)); }

  std::vector<Made> made_;
  struct Rule {
    Call call;
    int left;  // calls of its kind until the one that fails
    int err;
  };
  std::size_t fail_index_ = NONE;
  int err_ = EIO;
  std::vector<Rule> rules_;
  bool short_writes_ = false;
};
