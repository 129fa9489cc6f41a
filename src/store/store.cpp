#include "store/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

#include "store/constants.h"
#include "store/convert.h"
#include "store/json_codec.h"
#include "store/lookups.h"

namespace fs = std::filesystem;

namespace {

// Reads a whole file; false when it cannot be opened or read.
bool read_file(const fs::path& p, std::string& out) {
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  out.resize(static_cast<std::size_t>(st.st_size));  // keeps the capacity of an earlier read
  std::size_t got = 0;
  while (true) {
    if (got == out.size()) out.resize(out.size() + 65536);  // the file may have grown
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  out.resize(got);
  return true;
}

[[noreturn]] void throw_errno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void write_all(int fd, std::string_view data, const fs::path& p) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw_errno("write " + p.string());
    }
    done += static_cast<std::size_t>(n);
  }
}

// The parsed document when the text is a usable document: an object whose config is an object.
std::optional<json::object> usable_document(const std::string& text,
                                            json::storage_ptr storage = {}) {
  auto parsed = parse_json(text, std::move(storage));
  if (!parsed || !parsed->is_object()) return std::nullopt;
  json::object& doc = parsed->get_object();
  auto it = doc.find("config");
  if (it != doc.end() && !it->value().is_object()) return std::nullopt;
  return std::move(doc);
}

}  // namespace

Store::Store(fs::path base_dir) : base_dir_(std::move(base_dir)) {}

bool Store::file_id(const fs::path& p, FileId& out) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return false;
  out = FileId{st.st_dev, st.st_ino, st.st_size,
               static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
  return true;
}

void Store::set_category_lists(const json::value& joint, const json::value& personal,
                               const json::value& savings) {
  joint_ = json::value(joint, json::storage_ptr());
  personal_ = json::value(personal, json::storage_ptr());
  savings_ = json::value(savings, json::storage_ptr());
}

json::object Store::load_data(json::storage_ptr storage) {
  std::string& text = read_buffer_;
  FileId before;
  bool have_id = file_id(data_file(), before);
  if (!have_id || !read_file(data_file(), text)) return json::object(DEFAULT_DATA, storage);
  auto doc = usable_document(text, storage);
  if (!doc) return json::object(DEFAULT_DATA, storage);
  add_missing_defaults(*doc);
  const json::object& config = (*doc)["config"].get_object();
  // The stored value of each list, or an empty list where config lacks it.
  auto list = [&](const char* key) -> const json::value& {
    static const json::value empty = json::array();
    auto it = config.find(key);
    return it == config.end() ? empty : it->value();
  };
  set_category_lists(list("joint_categories"), list("personal_categories"), list("savings_types"));
  known_good_ = before;
  return std::move(*doc);
}

void Store::move_aside_if_unreadable() {
  FileId now;
  if (!file_id(data_file(), now) || now == known_good_) return;
  std::string text;
  if (fs::is_directory(data_file())) return;  // cannot be replaced anyway; the rename fails
  if (read_file(data_file(), text) && usable_document(text)) return;
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  fs::path aside = data_file();
  aside += std::string(".unreadable-") + stamp;
  std::error_code ec;
  if (!fs::exists(aside, ec)) fs::rename(data_file(), aside, ec);
}

namespace {

// The spare file, opened for overwriting: a plain file of its own, never one
// reached through a link or shared with another name, which writing would change.
int open_spare(const fs::path& spare) {
  int fd = ::open(spare.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) return fd;
  if (fd >= 0) ::close(fd);
  ::unlink(spare.c_str());
  fd = ::open(spare.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) throw_errno("create " + spare.string());
  return fd;
}

}  // namespace

void Store::save_data(const json::value& doc) {
  move_aside_if_unreadable();

  // The new text goes into a spare file, which then replaces the data file in
  // one step; the replaced file becomes the next spare. Overwriting pages the
  // system already holds, instead of creating a file and freeing one on every
  // save, takes a third off the time a large document needs.
  fs::path spare = data_file(), previous = data_file();
  spare += ".spare";
  previous += ".previous";
  int fd = open_spare(spare);
  try {
    off_t size = 0;
    write_file_form(doc, [&](std::string_view piece) {
      write_all(fd, piece, spare);
      size += static_cast<off_t>(piece.size());
    });
    if (::ftruncate(fd, size) != 0) throw_errno("truncate " + spare.string());
    if (::fsync(fd) != 0) throw_errno("fsync " + spare.string());
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) throw_errno("close " + spare.string());

  // A second name keeps the replaced file for reuse; one left by an
  // interrupted save is stale.
  ::unlink(previous.c_str());
  bool kept = ::link(data_file().c_str(), previous.c_str()) == 0;
  if (::rename(spare.c_str(), data_file().c_str()) != 0) {
    int err = errno;
    if (kept) ::unlink(previous.c_str());
    errno = err;
    throw_errno("replace " + data_file().string());
  }
  // Make the replacement itself durable.
  int dir = ::open(base_dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  if (kept) ::rename(previous.c_str(), spare.c_str());
  file_id(data_file(), known_good_);
}

std::span<unsigned char> Store::document_arena() {
  // A parsed document takes about one and a half times its text; an operation
  // that needs more takes the rest from the heap.
  std::size_t want = size_hint() / 2 * 3 + (std::size_t{1} << 20);
  if (arena_.size() < want) {
    // Grown with room to spare: the file grows a little with most changes.
    arena_.clear();
    arena_.shrink_to_fit();
    arena_.resize(want + want / 8);
  }
  return arena_;
}

std::string Store::get_installed_version() const {
  std::string text;
  if (!read_file(version_file(), text) || !is_valid_utf8(text)) return APP_VERSION;
  return std::string(trim_whitespace(text));
}
