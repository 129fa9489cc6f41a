#include "store/store.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <system_error>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "store/constants.h"
#include "store/default_document.h"
#include "store/files.h"
#include "store/json_codec.h"
#include "store/values.h"

namespace fs = std::filesystem;

namespace {

// The data file is read and parsed a piece at a time: its whole text is never
// held beside the document it becomes.
constexpr std::size_t READ_PIECE = std::size_t{256} << 10;

// The prefix of a save's new file, before it replaces the data file.
std::string new_file_prefix(const std::string& name) {
  return name + ".tmp-";
}

// The parsed document when the text is a usable document: an object whose config is an object.
std::optional<json::object> usable_document(std::optional<json::value> parsed) {
  if (!parsed || !parsed->is_object()) return std::nullopt;
  json::object& doc = parsed->get_object();
  auto it = doc.find("config");
  if (it != doc.end() && !it->value().is_object()) return std::nullopt;
  return std::move(doc);
}

long long nanoseconds(const struct timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The local time as YYYYMMDD-HHMMSS.
std::string time_stamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  return stamp;
}

// Memory kept for reuse is given back once it is this large and more than
// four times what the current document needs.
constexpr std::size_t RETAIN_FLOOR = std::size_t{8} << 20;

bool oversized(std::size_t held, std::size_t needed) {
  return held > RETAIN_FLOOR && held / 4 > needed;
}

}  // namespace

Store::Store(fs::path base_dir, FileSystem& system)
    : base_dir_(std::move(base_dir)), system_(system), journal_(system) {}

Store::~Store() {
#if defined(__SANITIZE_ADDRESS__)
  if (arena_) ASAN_UNPOISON_MEMORY_REGION(arena_.get(), arena_size_);
#endif
}

Store::Held::Held(Store& store, std::unique_lock<std::mutex> taken)
    : store_(&store), lock_(std::move(taken)) {
  if (!lock_.owns_lock() || lock_.mutex() != &store.mutex_)
    throw std::logic_error("the store's lock was not taken");
}

void Store::check(const Held& held) const {
  if (held.store_ != this) throw std::logic_error("another store's lock");
}

void Store::set_max_file_size(const Held& held, std::size_t bytes) {
  check(held);
  max_file_size_ = bytes;
}

Store::FileId Store::file_id(const struct stat& st) {
  return FileId{st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

void Store::set_category_lists(const Held& held, const json::value& joint,
                               const json::value& personal, const json::value& savings) {
  check(held);
  joint_ = json::value(joint, json::storage_ptr());
  personal_ = json::value(personal, json::storage_ptr());
  savings_ = json::value(savings, json::storage_ptr());
}

json::object Store::load_data(const Held& held, json::storage_ptr storage) {
  check(held);
  FileDescriptor fd = open_to_read(system_, data_file());
  if (!fd.is_open()) {
    // Only a missing file is no data file; any other failure must not look like one.
    if (errno != ENOENT)
      throw std::system_error(errno, std::generic_category(), "open " + data_file().string());
    known_good_.reset();
    last_size_ = 0;
    return json::object(DEFAULT_DATA, storage);
  }
  struct stat before {};
  auto doc = usable_document(parse_file(fd.get(), data_file(), before, storage));
  last_size_ = static_cast<std::size_t>(before.st_size);
  struct stat after {};
  // Remembered as good only when nothing changed the file while it was read.
  bool steady = system_.fstat(fd.get(), &after) == 0 && file_id(after) == file_id(before);
  if (!doc) {
    known_good_.reset();
    return json::object(DEFAULT_DATA, storage);
  }
  add_missing_defaults(*doc);
  const json::object& config = (*doc)["config"].get_object();
  // The stored value of each list, or an empty list where config lacks it.
  auto list = [&](const char* key) -> const json::value& {
    static const json::value empty = json::array();
    auto it = config.find(key);
    return it == config.end() ? empty : it->value();
  };
  set_category_lists(held, list("joint_categories"), list("personal_categories"),
                     list("savings_types"));
  if (steady) {
    known_good_ = file_id(before);
  } else {
    known_good_.reset();
  }
  return std::move(*doc);
}

Store::Existing Store::inspect_existing(int dir, const std::string& name, const fs::path& path) {
  FileDescriptor fd = open_to_read_in(system_, dir, name, false);
  if (!fd.is_open()) {
    if (errno == ENOENT) return {};
    throw std::system_error(errno, std::generic_category(), "open " + path.string());
  }
  struct stat st {};
  if (system_.fstat(fd.get(), &st) != 0)
    throw std::system_error(errno, std::generic_category(), "stat " + path.string());
  Existing existing{true, true, st.st_mode, st.st_size, FileIdentity::of(st)};
  // Unchanged since we loaded or wrote it, and readable now: it still loads.
  if (S_ISREG(st.st_mode) && known_good_ == file_id(st)) return existing;
  json::monotonic_resource scratch;
  existing.loads =
      usable_document(parse_file(fd.get(), path, st, json::storage_ptr(&scratch))).has_value();
  return existing;
}

std::optional<json::value> Store::parse_file(int fd, const fs::path& path, struct stat& st,
                                             json::storage_ptr storage) {
  read_buffer_.resize(READ_PIECE);
  for (bool rewrite : {false, true}) {
    PieceParser parser(storage, MAX_JSON_DEPTH, rewrite);
    read_pieces(system_, fd, path, st, read_buffer_,
                [&](std::string_view piece) { return parser.write(piece); });
    std::optional<json::value> parsed = parser.finish();
    if (parsed || !parser.long_exponent()) return parsed;
    // Rare enough to read twice rather than slow every reading.
    if (system_.lseek(fd, 0, SEEK_SET) != 0)
      throw std::system_error(errno, std::generic_category(), "seek " + path.string());
  }
  return std::nullopt;
}

Store::Target Store::target() const {
  // A link stays a link: its target is what is replaced.
  fs::path path = resolve_links(system_, data_file());
  fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  return {path, folder, path.filename().string(), path != data_file()};
}

void Store::save_data(const Held& held, const json::value& doc, std::string_view route) {
  check(held);
  Target t = target();
  FileDescriptor dir = open_folder(system_, t.folder);
  auto content = [&](NewFile& file) {
    std::size_t size = 0;
    write_file_form(
        doc,
        [&](std::string_view piece) {
          // Checked before each write: the file never grows past the bound.
          if (piece.size() > max_file_size_ - size)
            throw std::system_error(
                EFBIG, std::generic_category(),
                "the data file would be larger than " + std::to_string(max_file_size_) + " bytes");
          file.write(piece);
          size += piece.size();
        },
        MAX_DOCUMENT_DEPTH);
    return size;
  };
  replace(t, dir.get(), content, {Journal::Kind::Change, std::string(route), 0}, 0644, true);
}

void Store::replace(const Target& t, int dir, const Content& content,
                    const Journal::Change& change, mode_t mode, bool writes_document) {
  const auto& [target, folder, name, through_link] = t;
  Existing existing = inspect_existing(dir, name, target);
  // A link may name any file, the system's own included: only a household is
  // replaced through one.
  if (through_link && existing.exists && !existing.loads)
    throw std::runtime_error(target.string() +
                             ", which the data file links to, is not a household: left as it is");

  NewFile file(system_, dir, folder, new_file_prefix(name), 0644);
  // The user's choice of who may read it.
  if (existing.exists) {
    file.set_mode(existing.mode & 07777);
  } else if (mode != 0644) {
    file.set_mode(mode);
  }
  std::size_t size = content(file);
  struct stat written {};
  file.sync_and_close(written);
  // A file that does not load may be the only copy of the user's data; one
  // copy of the same bytes is enough.
  std::string aside_prefix = name + ".unreadable-";
  if (existing.exists && !existing.loads &&
      !has_copy(system_, dir, folder, name, aside_prefix))
    keep_aside(system_, dir, folder, name, aside_prefix + time_stamp());
  // The replaced file becomes a version; where the journal cannot keep it, a
  // large one still gets a second name so that freeing it is off this path.
  Journal::Kept kept;
  if (existing.exists)
    kept = journal_.keep(dir, folder, name, existing.identity, existing.mode, change);
  // Declared before the rename and so removed after it, whatever happens.
  Retired previous(system_, dir, folder, name,
                   !kept && existing.exists && existing.loads ? existing.size : 0);
  file.rename_to(name);
  last_size_ = size;
  known_good_.reset();
  // The index's sync comes first: it commits the rename with it, which
  // leaves the folder's sync little to wait for.
  if (kept) journal_.record(*kept, FileIdentity::of(written), size);
  sync_folder(system_, dir, folder);
  if (!writes_document) return;
  // Remembered only if it is still the file we wrote, untouched since.
  struct stat now {};
  if (system_.fstatat(dir, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
      now.st_dev == written.st_dev && now.st_ino == written.st_ino &&
      nanoseconds(now.st_mtim) == nanoseconds(written.st_mtim) && now.st_size == written.st_size)
    known_good_ = file_id(now);
}

Store::JournalStep Store::step(const Held& held, Journal::Kind kind, long long id,
                               std::string_view route) {
  check(held);
  Target t = target();
  FileDescriptor dir = open_folder(system_, t.folder);
  Journal::Plan plan = journal_.plan(dir.get(), t.folder, t.name, kind, std::string(route), id);
  JournalStep result{plan.outcome, plan.named, plan.id, plan.time};
  if (plan.outcome != Journal::Outcome::Ready) return result;
  struct stat version {};
  if (system_.fstat(plan.version.get(), &version) != 0)
    throw std::system_error(errno, std::generic_category(), "stat " + plan.version_path.string());
  // The version's bytes as they are, never written again from a document.
  auto content = [&](NewFile& file) {
    std::size_t size = 0;
    read_buffer_.resize(READ_PIECE);
    struct stat st {};
    read_pieces(system_, plan.version.get(), plan.version_path, st, read_buffer_,
                [&](std::string_view piece) {
                  if (piece.size() > max_file_size_ - size)
                    throw std::system_error(EFBIG, std::generic_category(),
                                            "the data file would be larger than " +
                                                std::to_string(max_file_size_) + " bytes");
                  file.write(piece);
                  size += piece.size();
                  return true;
                });
    return size;
  };
  replace(t, dir.get(), content, plan.change, version.st_mode & 07777, false);
  return result;
}

Store::JournalStep Store::undo(const Held& held, std::string_view route) {
  return step(held, Journal::Kind::Undo, 0, route);
}

Store::JournalStep Store::redo(const Held& held, std::string_view route) {
  return step(held, Journal::Kind::Redo, 0, route);
}

Store::JournalStep Store::restore_version(const Held& held, long long id, std::string_view route) {
  return step(held, Journal::Kind::Restore, id, route);
}

json::object Store::versions(const Held& held) {
  check(held);
  Target t = target();
  FileDescriptor dir = open_folder(system_, t.folder);
  return journal_.versions(dir.get(), t.folder, t.name);
}

json::object Store::journal_state(const Held& held) {
  check(held);
  // Said alongside the household: a history that cannot be read offers nothing.
  try {
    Target t = target();
    FileDescriptor dir = open_folder(system_, t.folder);
    return journal_.state(dir.get(), t.folder, t.name);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora: the history of versions: %s\n", e.what());
    return json::object{{"undo", nullptr}, {"redo", nullptr}};
  }
}

void Store::set_journal_clock(const Held& held, std::function<std::time_t()> clock) {
  check(held);
  journal_.set_clock(std::move(clock));
}

void Store::set_journal_limits(const Held& held, const JournalLimits& limits) {
  check(held);
  journal_.set_limits(limits);
}

void Store::remove_leftovers(const Held& held) {
  check(held);
  try {
    Target t = target();
    ::remove_leftovers(t.folder, new_file_prefix(t.name));
    ::remove_leftovers(t.folder, Retired::prefix_for(t.name));
    Journal::remove_leftovers(t.folder);
  } catch (const std::system_error&) {
    // Nothing to tidy where the folder cannot be reached; a save will say why.
  }
}

std::span<unsigned char> Store::document_arena(const Held& held) {
  check(held);
  // A parsed document takes about one and a half times its text; an operation
  // that needs more takes the rest from the heap.
  std::size_t want = size_hint() / 2 * 3 + (std::size_t{1} << 20);
#if defined(__SANITIZE_ADDRESS__)
  if (arena_) ASAN_UNPOISON_MEMORY_REGION(arena_.get(), arena_size_);
#endif
  if (arena_size_ < want || oversized(arena_size_, want)) {
    bool shrinking = arena_size_ > want;
    arena_.reset();
    // Grown with room to spare: the file grows a little with most changes.
    arena_size_ = want + want / 8;
    if (shrinking) malloc_trim(0);
    arena_ = std::make_unique_for_overwrite<unsigned char[]>(arena_size_);
  }
  return {arena_.get(), arena_size_};
}

void Store::release_document_arena(const Held& held) {
  check(held);
  // A value of the finished operation's document that is still used reads
  // memory the next operation overwrites: poisoned, such a use is caught.
#if defined(__SANITIZE_ADDRESS__)
  if (arena_) ASAN_POISON_MEMORY_REGION(arena_.get(), arena_size_);
#endif
}

std::string Store::get_installed_version() const {
  std::optional<std::string> text = read_file(version_file());
  if (!text || !is_valid_utf8(*text)) return APP_VERSION;
  return std::string(trim_whitespace(*text));
}
