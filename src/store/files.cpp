/*
 * Wraps the file calls the store makes, each made through a FileSystem, and turns every failure
 * into a std::system_error that carries errno and the path. Reading goes through a descriptor
 * opened without blocking, checked to be a regular file with fstat, then read whole or piece by
 * piece. Writing goes through NewFile: it is created under a random name in an open folder,
 * written, synced, closed and renamed over its target, and its destructor unlinks it unless
 * rename_to succeeded. keep_aside, Retired and has_copy give a file second names or look for
 * copies of it, and remove_leftovers deletes the generated names a stopped process left behind.
 */
#include "store/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Takes the error number explicitly, for failures that errno does not hold, such as EINVAL for a
// non-regular file or ELOOP for too many links.
[[noreturn]] void throw_errno(int err, const std::string& what) {
  throw std::system_error(err, std::generic_category(), what);
}

// Reports errno as the failed system call left it.
[[noreturn]] void throw_errno(const std::string& what) {
  throw_errno(errno, what);
}

// random_hex produces exactly this many digits and generated_name demands exactly this many, so
// the two stay in step.
constexpr std::size_t GENERATED_DIGITS = 16;

}  // namespace

std::string random_hex() {
  unsigned long long bits = 0;
  // When getrandom fails or returns fewer than eight bytes, the bits come from the monotonic clock
  // mixed with the process id shifted into the high bits. NewFile and Retired retry with a fresh
  // name when a name is taken.
  if (getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits))
    bits = static_cast<unsigned long long>(
               std::chrono::steady_clock::now().time_since_epoch().count()) ^
           (static_cast<unsigned long long>(getpid()) << 40);
  static const char HEX[] = "0123456789abcdef";
  std::string out(GENERATED_DIGITS, '0');
  // Each digit takes the low four bits, lowest nibble first, so sixteen digits use all 64 bits.
  // For example, bits 0x1F give "f1" followed by fourteen zeros.
  for (char& c : out) {
    c = HEX[bits & 0xF];
    bits >>= 4;
  }
  return out;
}

// A moved-from descriptor holds -1, so it closes nothing. Move assignment swaps, so the old
// descriptor is closed when the other object dies. The close goes through the same FileSystem that
// opened it.
FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) sys_->close(fd_);
}

FileDescriptor open_to_read(FileSystem& sys, const fs::path& path) {
  // O_NONBLOCK keeps the open from waiting for a FIFO's writer. A failed open yields -1 with errno
  // untouched, and the caller checks is_open.
  return FileDescriptor(sys, sys.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

FileDescriptor open_to_read_in(FileSystem& sys, int dir, const std::string& name,
                               bool follow_links) {
  // With O_NOFOLLOW, a symbolic link as the last component makes openat fail instead of opening
  // its target.
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow_links ? 0 : O_NOFOLLOW);
  return FileDescriptor(sys, sys.openat(dir, name.c_str(), flags));
}

namespace {

// The status comes from the open descriptor, not the path, so it describes exactly what was
// opened. A folder, FIFO or device throws EINVAL.
void regular_file_status(FileSystem& sys, int fd, const fs::path& path, struct stat& st) {
  if (sys.fstat(fd, &st) != 0) throw_errno("stat " + path.string());
  if (!S_ISREG(st.st_mode)) throw_errno(EINVAL, path.string() + " is not a regular file");
}

// One read into [data, data + size): the count read, 0 at the end.
std::size_t read_some(FileSystem& sys, int fd, const fs::path& path, char* data,
                      std::size_t size) {
  while (true) {
    // A read interrupted by a signal is retried, and any other failure throws.
    ssize_t n = sys.read(fd, data, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) throw_errno("read " + path.string());
  }
}

}  // namespace

void read_pieces(FileSystem& sys, int fd, const fs::path& path, struct stat& st,
                 std::string& buffer, const std::function<bool(std::string_view)>& take) {
  regular_file_status(sys, fd, path, st);
  // Stops when a read returns 0 at the end of the file. An empty buffer reads nothing, because a
  // zero-length read returns 0.
  while (std::size_t n = read_some(sys, fd, path, buffer.data(), buffer.size())) {
    // When take returns false, the rest of the file is left unread.
    if (!take(std::string_view(buffer.data(), n))) return;
  }
}

void read_whole(FileSystem& sys, int fd, const fs::path& path, struct stat& st,
                std::string& out) {
  regular_file_status(sys, fd, path, st);
  // The first guess at the size comes from fstat. The loop below still reads until a read returns
  // 0.
  out.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (true) {
    // Growing only when full means the last read always sees the end. For a 100-byte file: 100
    // bytes are read, the buffer grows to 65636, the next read returns 0, and the loop stops.
    if (got == out.size()) out.resize(out.size() + 65536);  // the file may have grown
    std::size_t n = read_some(sys, fd, path, out.data() + got, out.size() - got);
    if (n == 0) break;
    got += n;
  }
  // Drops the unused room, and also copes with a file that shrank after the fstat.
  out.resize(got);
}

FileDescriptor open_folder(FileSystem& sys, const fs::path& folder) {
  // O_DIRECTORY makes the open fail when the path is not a folder.
  FileDescriptor dir(sys, sys.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.is_open()) throw_errno("open folder " + folder.string());
  return dir;
}

fs::path resolve_links(FileSystem& sys, fs::path path) {
  // Each step examines the link itself, not its target. After 40 links the walk gives up with
  // ELOOP.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (sys.fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      // A missing name ends the walk, so a dangling link resolves to the path it names.
      if (errno == ENOENT) return path;
      throw_errno("stat " + path.string());
    }
    if (!S_ISLNK(st.st_mode)) return path;
    // The buffer is one byte longer than the size stat reported. readlink neither terminates the
    // text nor reports truncation, so a full buffer means the link grew in between.
    std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
    ssize_t n = sys.readlink(path.c_str(), text.data(), text.size());
    if (n < 0) throw_errno("read link " + path.string());
    // Changed meanwhile when it fills the room: read again.
    if (static_cast<std::size_t>(n) == text.size()) continue;
    text.resize(static_cast<std::size_t>(n));
    fs::path to = text;
    // A relative target is taken from the link's own folder and is not normalised. For example,
    // /a/b/c pointing to ../d becomes /a/b/../d.
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  throw_errno(ELOOP, "follow links from " + path.string());
}

NewFile::NewFile(FileSystem& sys, int dir, const fs::path& folder, const std::string& name_prefix,
                 mode_t mode)
    : sys_(sys), dir_(dir), folder_(folder) {
  // At most eight random names are tried. Only EEXIST leads to another try; any other error stops
  // the loop and throws below.
  for (int tries = 0; tries < 8 && fd_ < 0; ++tries) {
    name_ = name_prefix + random_hex();
    // O_CREAT with O_EXCL only ever makes a new file. The open applies the umask to mode, which
    // set_mode can correct.
    fd_ = sys.openat(dir, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    mode);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) throw_errno("create " + (folder_ / name_).string());
}

NewFile::~NewFile() {
  if (fd_ >= 0) sys_.close(fd_);
  // name_ keeps the generated name after a successful rename, and placed_ then prevents removing
  // the file that now holds the target's name. Failures here are ignored.
  if (!placed_) sys_.unlinkat(dir_, name_.c_str(), 0);
}

void NewFile::set_mode(mode_t mode) {
  // fchmod is not subject to the umask, so the file gets exactly mode.
  if (sys_.fchmod(fd_, mode) != 0) throw_errno("chmod " + (folder_ / name_).string());
}

void NewFile::write(std::string_view data) {
  while (!data.empty()) {
    // write may take only part of the data, so the loop continues from where the last call
    // stopped.
    ssize_t n = sys_.write(fd_, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw_errno("write " + (folder_ / name_).string());
    }
    data.remove_prefix(static_cast<std::size_t>(n));
    written_ += n;
  }
  // The disk starts on what is written while the rest is still being made, so
  // that the fsync at the end waits for little more than the last part. Only a
  // head start: durability is still the fsync's, and a refusal here is harmless.
  constexpr off_t STEP = off_t{1} << 20;
  // For example, one 1.5 MiB write asks the disk to start on bytes 0 to 1.5 MiB and moves started_
  // to 1.5 MiB. A smaller write waits until a full MiB has built up.
  if (written_ - started_ >= STEP) {
    sys_.sync_file_range(fd_, started_, written_ - started_, SYNC_FILE_RANGE_WRITE);
    started_ = written_;
  }
}

void NewFile::sync_and_close(struct stat& st) {
  // fstat runs after fsync, so st shows the final size. If either call throws, the file stays
  // open, and the destructor closes and removes it.
  if (sys_.fsync(fd_) != 0) throw_errno("fsync " + (folder_ / name_).string());
  if (sys_.fstat(fd_, &st) != 0) throw_errno("stat " + (folder_ / name_).string());
  close();
}

void NewFile::close() {
  // fd_ is set to -1 before close is checked, so a failed close is not repeated by the destructor.
  if (sys_.close(std::exchange(fd_, -1)) != 0) throw_errno("close " + (folder_ / name_).string());
}

void NewFile::rename_to(const std::string& name) {
  // The rename within one folder replaces name in a single step. It survives a crash only after
  // sync_folder.
  if (sys_.renameat(dir_, name_.c_str(), dir_, name.c_str()) != 0)
    throw_errno("replace " + (folder_ / name).string());
  // placed_ is set only after the rename succeeds. If the rename fails, the destructor still
  // removes the temporary file.
  placed_ = true;
}

std::string keep_aside(FileSystem& sys, int dir, const fs::path& folder, const std::string& name,
                       const std::string& aside) {
  // Candidate 1 is aside itself. For example, with "x.bak" and "x.bak-2" taken, the result is
  // "x.bak-3".
  for (unsigned long long n = 1;; ++n) {
    std::string candidate = n == 1 ? aside : aside + "-" + std::to_string(n);
    // linkat never overwrites, so a taken name fails with EEXIST and the next number is tried.
    if (sys.linkat(dir, name.c_str(), dir, candidate.c_str(), 0) == 0) return candidate;
    if (errno == EEXIST) continue;
    // Folders without hard links (FAT, some network shares): a rename that
    // fails rather than replace what holds the name.
    if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK) {
      // RENAME_NOREPLACE fails with EEXIST instead of overwriting a taken name. Any other error
      // from it falls through to the throw.
      if (sys.renameat2(dir, name.c_str(), dir, candidate.c_str(), RENAME_NOREPLACE) == 0)
        return candidate;
      if (errno == EEXIST) continue;
    }
    throw_errno("move " + (folder / name).string() + " aside to " + candidate);
  }
}

namespace {

// Whether the two open regular files, of the same size, hold the same bytes.
bool same_bytes(FileSystem& sys, int a, int b, off_t size, const fs::path& a_path) {
  constexpr std::size_t PIECE = 64 << 10;
  std::string x(PIECE, '\0'), y(PIECE, '\0');
  for (off_t at = 0; at < size;) {
    auto want = static_cast<std::size_t>(std::min<off_t>(size - at, PIECE));
    // pread reads at a given offset, so neither descriptor's file position changes.
    ssize_t got_x = sys.pread(a, x.data(), want, at);
    if (got_x < 0) {
      if (errno == EINTR) continue;
      throw_errno("read " + a_path.string());
    }
    if (got_x == 0) return false;  // shrunk meanwhile
    // b is read for exactly as many bytes as a gave, so the two slices compared have the same
    // length.
    ssize_t got_y = sys.pread(b, y.data(), static_cast<std::size_t>(got_x), at);
    if (got_y != got_x) return false;  // unreadable or shrunk: not a copy to rely on
    if (std::memcmp(x.data(), y.data(), static_cast<std::size_t>(got_x)) != 0) return false;
    at += got_x;
  }
  return true;
}

}  // namespace

bool has_copy(FileSystem& sys, int dir, const fs::path& folder, const std::string& name,
              const std::string& prefix) {
  // Opened without following links, so a link named name cannot be opened and the function throws.
  FileDescriptor file = open_to_read_in(sys, dir, name, false);
  if (!file.is_open()) throw_errno("open " + (folder / name).string());
  struct stat st {};
  regular_file_status(sys, file.get(), folder / name, st);
  std::error_code ec;
  // The error_code form means a folder that cannot be listed ends the scan with false instead of
  // throwing. The listing uses the folder path, while the opens use dir, so both must name the
  // same folder.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string other = it->path().filename().string();
    // name itself is not skipped: if it starts with prefix, it matches its own inode.
    if (!other.starts_with(prefix)) continue;
    FileDescriptor copy = open_to_read_in(sys, dir, other, false);
    struct stat copy_st {};
    if (!copy.is_open() || sys.fstat(copy.get(), &copy_st) != 0 || !S_ISREG(copy_st.st_mode) ||
        copy_st.st_size != st.st_size)
      continue;
    // The same device and inode means another hard link to the file, so no bytes need comparing.
    if ((copy_st.st_dev == st.st_dev && copy_st.st_ino == st.st_ino) ||
        same_bytes(sys, file.get(), copy.get(), st.st_size, folder / name))
      return true;
  }
  return false;
}

Retired::Retired(FileSystem& sys, int dir, const fs::path& folder, const std::string& name,
                 off_t size) {
  // Below this, freeing the blocks costs less than starting a thread.
  constexpr off_t LARGE = off_t{1} << 20;
  // A small file gets no second name, so path_ stays empty and the destructor does nothing.
  if (size < LARGE) return;
  for (int tries = 0; tries < 8; ++tries) {
    // prefix_for plus random_hex is exactly the shape generated_name accepts, so remove_leftovers
    // with that prefix can remove names left behind by a process that stopped.
    std::string second = prefix_for(name) + random_hex();
    if (sys.linkat(dir, name.c_str(), dir, second.c_str(), 0) == 0) {
      path_ = folder / second;
      return;
    }
    // Any error other than EEXIST, such as a folder without hard links, gives up quietly and
    // leaves no second name.
    if (errno != EEXIST) return;
  }
}

Retired::~Retired() {
  if (path_.empty()) return;
  try {
    // The path is copied into the thread because this object is gone once the destructor returns.
    // std::thread throws std::system_error when no thread can be started.
    std::thread([path = path_] { ::unlink(path.c_str()); }).detach();
  } catch (const std::system_error&) {
    ::unlink(path_.c_str());  // no thread to be had: removed here, late rather than never
  }
}

bool generated_name(std::string_view name, std::string_view prefix) {
  // For example, the prefix "data.old-" has 9 characters, so a matching name has exactly 25.
  // Upper-case digits are rejected.
  if (name.size() != prefix.size() + GENERATED_DIGITS || !name.starts_with(prefix)) return false;
  name.remove_prefix(prefix.size());
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void remove_leftovers(const fs::path& folder, const std::string& prefix) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Failures of unlink are ignored. The file is removed by path, not relative to an open folder.
    if (generated_name(it->path().filename().string(), prefix)) ::unlink(it->path().c_str());
  }
}

void sync_folder(FileSystem& sys, int dir, const fs::path& folder) {
  if (sys.fsync(dir) != 0) throw_errno("fsync folder " + folder.string());
}

// Uses the real FileSystem. A file that is missing, not regular or unreadable gives nothing,
// because every std::system_error is caught.
std::optional<std::string> read_file(const std::filesystem::path& path) {
  try {
    FileSystem& sys = FileSystem::real();
    FileDescriptor fd = open_to_read(sys, path);
    if (!fd.is_open()) return std::nullopt;
    struct stat st {};
    std::string text;
    read_whole(sys, fd.get(), path, st, text);
    return text;
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}
