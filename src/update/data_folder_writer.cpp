#include "update/data_folder_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>

#include "service/page.h"
#include "update/https_get.h"

namespace {

// Closes a descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

[[noreturn]] void fail(const std::string& shown, const std::string& why) {
  throw UpdateError("Cannot write " + shown + ": " + why);
}

// The system's failure of the last call, as text.
std::string errno_text(int err = errno) {
  return std::generic_category().message(err);
}

// A name for a temporary file that no member is likely to have.
std::string temporary_name() {
  static std::atomic<unsigned long> counter{0};
  static const unsigned long salt = std::random_device{}();
  return std::string(INSTALL_TEMPORARY_PREFIX) + std::to_string(salt) + "-" +
         std::to_string(counter++);
}

// The folder parent/name, created when missing, opened without following a link.
Fd open_folder(int parent, const std::string& name, const std::string& shown) {
  if (::mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST) fail(shown, errno_text());
  Fd fd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    int err = errno;
    struct stat st;
    if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
      fail(shown, name + " is a symbolic link");
    fail(shown, errno_text(err));
  }
  return fd;
}

void write_all(int fd, const char* data, std::size_t size, const std::string& shown) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(shown, errno_text());
    data += n;
    size -= static_cast<std::size_t>(n);
  }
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
  Fd folder(::dup(folder_fd_));
  if (folder.get() < 0) fail(shown, errno_text());
  for (std::size_t i = 0; i + 1 < inside.size(); ++i)
    folder = open_folder(folder.get(), inside[i], shown);

  const std::string& name = inside.back();
  std::string temp = temporary_name();
  Fd file(::openat(folder.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   0644));
  if (file.get() < 0) fail(shown, errno_text());
  try {
    char buffer[64 * 1024];
    while (std::size_t n = read(buffer, sizeof buffer)) write_all(file.get(), buffer, n, shown);
    if (::close(file.release()) != 0) fail(shown, errno_text());
    // rename replaces a link of that name itself, never what it points to.
    if (::renameat(folder.get(), temp.c_str(), folder.get(), name.c_str()) != 0)
      fail(shown, errno_text());
  } catch (...) {
    ::unlinkat(folder.get(), temp.c_str(), 0);
    throw;
  }
}

DataFolderWriter::Reader DataFolderWriter::text(const std::string& content) {
  return [content, at = std::size_t{0}](char* buffer, std::size_t size) mutable {
    std::size_t n = std::min(size, content.size() - at);
    std::memcpy(buffer, content.data() + at, n);
    at += n;
    return n;
  };
}
