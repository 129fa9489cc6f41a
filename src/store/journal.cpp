/*
 * Keeps a history folder beside a data file. Before the data file is replaced, keep hard-links its
 * current contents into the folder under a numbered, timestamped name. After the replacement,
 * record adds an entry to the in-memory list and to a JSON-lines index, then prunes old versions.
 * Each entry stores the replaced state's identity, the identity of what replaced it, and undo/redo
 * links, so plan can find from the data file's current identity which version undo, redo or
 * restore brings back. open rereads the index only when the folder or index changed identity, and
 * scan reconciles the list with the names actually in the folder.
 */
#include "store/journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void throw_errno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// keep and record report their failures here instead of throwing, so a save goes ahead even when
// its history cannot be kept.
void say(const std::exception& e) {
  std::fprintf(stderr, "velmora: the history of versions: %s\n", e.what());
}

// For example, 2 seconds and 5 nanoseconds give 2000000005.
long long nanoseconds(const struct timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

std::tm local(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

std::string format(std::time_t t, const char* pattern) {
  std::tm tm = local(t);
  char text[40];
  std::strftime(text, sizeof text, pattern, &tm);
  return text;
}

// The history folder's permission bits: the data file's, with x wherever r
// is set, so that whoever may read the household may list its versions.
mode_t folder_mode(mode_t file_mode) {
  // For example, 0640: the read bits 0440 shifted right by two give 0110, so the folder gets 0750.
  mode_t bits = file_mode & 0777;
  return bits | ((bits & 0444) >> 2);
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The route's segments after /api/, joined by dots in characters safe in any
// file name: "/api/personal/expense/add" gives "personal.expense.add".
std::string route_segments(std::string_view route) {
  // Characters other than letters, digits and underscore are dropped, runs of slashes become one
  // dot, and the output stops at 80 characters. For example, "/api/x//y-z/" gives "x.yz".
  constexpr std::string_view API = "/api/";
  if (!route.starts_with(API)) return "";
  route.remove_prefix(API.size());
  std::string out;
  for (char c : route) {
    if (out.size() >= 80) break;
    if (c == '/') {
      if (!out.empty() && out.back() != '.') out += '.';
    } else if (name_char(c)) {
      out += c;
    }
  }
  while (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

std::string version_name(long long id, std::time_t t, const std::string& route) {
  char number[24];
  // The number is zero-padded to at least eight digits, and longer ids keep all their digits.
  std::snprintf(number, sizeof number, "%08lld", id);
  std::string segments = route_segments(route);
  // The result has the shape 00000042-YYYYMMDD-HHMMSS-personal.expense.add.json, or ends at the
  // time when the route gives no segments.
  return std::string(number) + "-" + format(t, "%Y%m%d-%H%M%S") +
         (segments.empty() ? "" : "-" + segments) + ".json";
}

// What a version's name says: its number, the local time it was replaced,
// and the route that replaced it ("" when the name has none).
struct NameParts {
  long long id = 0;
  std::string time;
  std::string route;
};

std::optional<NameParts> parse_version_name(std::string_view name) {
  if (!name.ends_with(".json")) return std::nullopt;
  name.remove_suffix(5);
  std::size_t dash = name.find('-');
  // The number must have 8 to 18 digits. Eighteen digits always fit in a long long, so stoll below
  // cannot overflow.
  if (dash == std::string_view::npos || dash < 8 || dash > 18) return std::nullopt;
  std::string_view number = name.substr(0, dash);
  std::string_view rest = name.substr(dash + 1);
  // After the first dash come eight date digits, a dash and six time digits, all required.
  if (!all_digits(number) || rest.size() < 15 || rest[8] != '-' ||
      !all_digits(rest.substr(0, 8)) || !all_digits(rest.substr(9, 6)))
    return std::nullopt;
  NameParts parts;
  parts.id = std::stoll(std::string(number));
  // Id 0 is rejected, because 0 is what find treats as no version.
  if (parts.id <= 0) return std::nullopt;
  std::string_view d = rest.substr(0, 8), t = rest.substr(9, 6);
  // The time is rebuilt as YYYY-MM-DDTHH:MM:SS, the same shape record writes, so times from names
  // and from the index compare as plain strings.
  parts.time = std::string(d.substr(0, 4)) + "-" + std::string(d.substr(4, 2)) + "-" +
               std::string(d.substr(6, 2)) + "T" + std::string(t.substr(0, 2)) + ":" +
               std::string(t.substr(2, 2)) + ":" + std::string(t.substr(4, 2));
  rest.remove_prefix(15);
  if (!rest.empty()) {
    // A route part is a dash and at least one character, with dots turned back into slashes.
    // Characters dropped when the name was made do not return.
    if (rest.size() < 2 || rest[0] != '-') return std::nullopt;
    rest.remove_prefix(1);
    std::string route = "/api/";
    for (char c : rest) {
      if (c == '.') {
        route += '/';
      } else if (name_char(c)) {
        route += c;
      } else {
        return std::nullopt;
      }
    }
    parts.route = std::move(route);
  }
  return parts;
}

json::value identity_json(const std::optional<FileIdentity>& id) {
  if (!id) return nullptr;
  // Written as [dev, ino, size, mtime_ns], the four-element array that parse_index reads back.
  return json::array{id->dev, id->ino, id->size, id->mtime_ns};
}

// The value as a whole number of its kind, or nothing.
template <typename T>
std::optional<T> whole(const json::value& v) {
  // Only integers are accepted; a fractional or non-numeric value gives nothing.
  if (v.is_int64()) return static_cast<T>(v.get_int64());
  if (v.is_uint64()) return static_cast<T>(v.get_uint64());
  return std::nullopt;
}

const json::value* member(const json::object& o, std::string_view key) {
  auto it = o.find(key);
  return it == o.end() ? nullptr : &it->value();
}

// Files this large are freed on a thread of their own (see Retired).
constexpr std::uint64_t LARGE = std::uint64_t{1} << 20;

}  // namespace

// The nanosecond modification time tells apart two rewrites within the same second.
FileIdentity FileIdentity::of(const struct stat& st) {
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                      static_cast<std::int64_t>(st.st_size), nanoseconds(st.st_mtim)};
}

// The history folder and its index, open for one use.
struct Journal::Session {
  FileDescriptor folder;  // not open when there is no history folder
  FileDescriptor index;   // not open when there is no index
  fs::path path;
  mode_t mode = 0644;  // the data file's, for the files the journal makes
};

class Journal::Pending {
 public:
  // The Pending owns the session, so the history folder and index stay open from keep until
  // record.
  Pending(FileSystem& sys, Session session) : sys_(sys), session(std::move(session)) {}
  ~Pending() {
    // The data file was never replaced: its second name would stand for a version that never was.
    if (!placed && !name.empty()) sys_.unlinkat(session.folder.get(), name.c_str(), 0);
  }
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;

  FileSystem& sys_;
  Session session;
  std::string name;
  long long id = 0;
  std::time_t now = 0;
  FileIdentity replaced;
  Change change;
  bool placed = false;
};

// The default clock is wall-clock seconds; set_clock replaces it.
Journal::Journal(FileSystem& sys) : sys_(sys), clock_([] { return std::time(nullptr); }) {}

Journal::~Journal() = default;

void Journal::set_clock(std::function<std::time_t()> clock) {
  clock_ = std::move(clock);
}

void Journal::set_limits(const JournalLimits& limits) {
  limits_ = limits;
}

// Clears everything cached, so the next open reloads the index from disk.
void Journal::forget() {
  loaded_ = false;
  folder_id_.reset();
  index_id_.reset();
  entries_.clear();
  lines_ = 0;
  stale_index_ = false;
}

// The name is examined without following links, so a link or any non-regular file counts as
// absent.
std::optional<FileIdentity> Journal::identity_of(int dir, const std::string& name) {
  struct stat st {};
  if (sys_.fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return std::nullopt;
    throw_errno("stat " + name);
  }
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity::of(st);
}

Journal::Session Journal::open(int dir, const fs::path& folder,
                               const std::optional<FileIdentity>& current, bool create,
                               mode_t mode, bool want_scan) {
  Session s;
  s.path = folder / FOLDER;
  s.mode = mode & 07777;
  constexpr int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  // O_NOFOLLOW makes a link in place of the history folder fail to open instead of being followed.
  s.folder = FileDescriptor(sys_, sys_.openat(dir, FOLDER, FOLDER_FLAGS));
  if (!s.folder.is_open()) {
    if (errno != ENOENT) throw_errno("open " + s.path.string());
    // Read-only uses do not create the folder. They get a session whose folder is not open, and
    // the cache is cleared.
    if (!create) {
      forget();
      return s;
    }
    // EEXIST is accepted, for a folder that another process made after the first open failed.
    bool made = sys_.mkdirat(dir, FOLDER, folder_mode(mode)) == 0;
    if (!made && errno != EEXIST) throw_errno("create " + s.path.string());
    s.folder = FileDescriptor(sys_, sys_.openat(dir, FOLDER, FOLDER_FLAGS));
    if (!s.folder.is_open()) throw_errno("open " + s.path.string());
    // The process's umask must not narrow or widen who may read the versions.
    if (made && sys_.fchmod(s.folder.get(), folder_mode(mode)) != 0)
      throw_errno("chmod " + s.path.string());
  }
  struct stat st {};
  if (sys_.fstat(s.folder.get(), &st) != 0) throw_errno("stat " + s.path.string());
  // The folder is identified by device and inode only, since its size and time change with every
  // version.
  FileIdentity folder_id{static_cast<std::uint64_t>(st.st_dev),
                         static_cast<std::uint64_t>(st.st_ino), 0, 0};

  const std::string index_path = (s.path / INDEX).string();
  // Writers open the index for appending, so each write lands at its end; readers open it
  // read-only. O_NONBLOCK stops a FIFO in its place from blocking.
  int flags = (create ? O_RDWR | O_APPEND : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  s.index = FileDescriptor(sys_, sys_.openat(s.folder.get(), INDEX, flags));
  if (!s.index.is_open() && errno == ENOENT && create) {
    s.index = FileDescriptor(sys_, sys_.openat(s.folder.get(), INDEX, flags | O_CREAT | O_EXCL,
                                               s.mode & 0666));
    // The file is created with mode & 0666, which the umask may narrow, and fchmod then sets the
    // exact mode.
    if (s.index.is_open() && sys_.fchmod(s.index.get(), s.mode) != 0)
      throw_errno("chmod " + index_path);
  }
  if (!s.index.is_open() && errno != ENOENT) throw_errno("open " + index_path);
  std::optional<FileIdentity> index_id;
  if (s.index.is_open()) {
    if (sys_.fstat(s.index.get(), &st) != 0) throw_errno("stat " + index_path);
    if (!S_ISREG(st.st_mode)) throw std::runtime_error(index_path + " is not a regular file");
    index_id = FileIdentity::of(st);
  }

  // What is in memory stands while the index is the one last read or written
  // here, or newer than the index when a write of it failed.
  bool same = loaded_ && folder_id_ == folder_id && (stale_index_ || index_id_ == index_id);
  if (!same) {
    forget();
    folder_id_ = folder_id;
    index_id_ = index_id;
    load(s, current);
  } else if (want_scan) {
    scan(s, current);
  }
  return s;
}

void Journal::load(Session& s, const std::optional<FileIdentity>& current) {
  entries_.clear();
  lines_ = 0;
  if (s.index.is_open()) {
    std::string text;
    struct stat st {};
    read_whole(sys_, s.index.get(), s.path / INDEX, st, text);
    // Any malformed line rejects the whole index. The entries are then cleared and stale_index_ is
    // set, so the next write rewrites the index whole.
    if (!parse_index(text)) {
      // Damaged: the names in the folder say what each version is, though
      // not what its change wrote, so undo starts afresh.
      std::fprintf(stderr, "velmora: the history's index %s is damaged; rebuilt from its files\n",
                   (s.path / INDEX).c_str());
      entries_.clear();
      stale_index_ = true;
    }
  } else {
    // No index yet: it is marked stale, so the first record writes it whole.
    stale_index_ = true;
  }
  loaded_ = true;
  // scan adds versions whose names the index lacks and drops entries whose files are gone.
  scan(s, current);
}

// Later lines for an id replace earlier ones, and a drop line removes ids. Keeping entries in a
// map by id leaves them in ascending order.
bool Journal::parse_index(const std::string& text) {
  std::map<long long, Entry> by_id;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // A last line without a newline is ignored and the index is marked stale.
    if (end == std::string::npos) {
      // A line cut off by a crash while it was appended: that entry was never recorded.
      stale_index_ = true;
      break;
    }
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    // Counts every complete line, including drop lines and replaced ones. write_index compares
    // this count with the live entries to decide when to rewrite the index.
    ++lines_;
    boost::system::error_code ec;
    json::value v = json::parse(line, ec);
    if (ec || !v.is_object()) return false;
    const json::object& o = v.get_object();
    // Dropping an id that is not present has no effect.
    if (const json::value* drop = member(o, "drop")) {
      if (!drop->is_array()) return false;
      for (const json::value& id : drop->get_array()) {
        auto n = whole<long long>(id);
        if (!n) return false;
        by_id.erase(*n);
      }
      continue;
    }
    Entry e;
    const json::value *id = member(o, "id"), *time = member(o, "time"), *route = member(o, "route"),
                      *name = member(o, "name"), *size = member(o, "size"),
                      *written = member(o, "written"), *v_links = member(o, "v"),
                      *w_links = member(o, "w"), *did = member(o, "did");
    // All nine members are required; a line missing any of them rejects the index.
    if (!id || !time || !route || !name || !size || !written || !v_links || !w_links || !did)
      return false;
    auto n = whole<long long>(*id);
    auto bytes = whole<std::uint64_t>(*size);
    if (!n || *n <= 0 || !bytes || !time->is_string() || !route->is_string() ||
        !name->is_string())
      return false;
    e.id = *n;
    e.size = *bytes;
    e.time = time->get_string();
    e.route = route->get_string();
    e.name = name->get_string();
    auto parsed_name = parse_version_name(e.name);
    // The name must be a valid version name carrying the same id as the entry.
    if (!parsed_name || parsed_name->id != e.id) return false;
    // A null "written" leaves e.written empty, meaning what replaced this version is unknown.
    if (!written->is_null()) {
      if (!written->is_array() || written->get_array().size() != 4) return false;
      const json::array& w = written->get_array();
      auto dev = whole<std::uint64_t>(w[0]), ino = whole<std::uint64_t>(w[1]);
      auto bytes_written = whole<std::int64_t>(w[2]), mtime = whole<std::int64_t>(w[3]);
      if (!dev || !ino || !bytes_written || !mtime) return false;
      e.written = FileIdentity{*dev, *ino, *bytes_written, *mtime};
    }
    // Each pair is [undo, redo] as version ids; find treats 0 or less as no link.
    auto links = [](const json::value* v, long long& undo, long long& redo) {
      if (!v->is_array() || v->get_array().size() != 2) return false;
      auto u = whole<long long>(v->get_array()[0]), r = whole<long long>(v->get_array()[1]);
      if (!u || !r) return false;
      undo = *u;
      redo = *r;
      return true;
    };
    if (!links(v_links, e.v_undo, e.v_redo) || !links(w_links, e.w_undo, e.w_redo)) return false;
    if (!did->is_array() || did->get_array().size() != 2 || !did->get_array()[0].is_string() ||
        !did->get_array()[1].is_string())
      return false;
    e.did = {std::string(did->get_array()[0].get_string()),
             std::string(did->get_array()[1].get_string())};
    by_id[e.id] = std::move(e);
  }
  // Moving the entries in map order keeps entries_ sorted by id, which find's binary search needs.
  for (auto& [id, e] : by_id) entries_.push_back(std::move(e));
  return true;
}

void Journal::scan(Session& s, const std::optional<FileIdentity>& current) {
  std::vector<std::string> names;
  if (sys_.list_folder(s.folder.get(), names) != 0) throw_errno("list " + s.path.string());
  // Entries whose files are gone are dropped.
  std::set<std::string> present(names.begin(), names.end());
  // Entries whose file is gone are dropped.
  std::size_t before = entries_.size();
  std::erase_if(entries_, [&](const Entry& e) { return !present.contains(e.name); });
  bool changed = entries_.size() != before;
  std::set<long long> ids;
  std::set<std::string> known;
  for (const Entry& e : entries_) {
    ids.insert(e.id);
    known.insert(e.name);
  }
  // Files the index lacks are added from what their names say.
  for (const std::string& name : names) {
    if (known.contains(name)) continue;
    auto parts = parse_version_name(name);
    // Names that do not parse, such as the index or its temporary files, are skipped, as are ids
    // already in use.
    if (!parts || ids.contains(parts->id)) continue;
    struct stat st {};
    // Only regular files are examined, without following links.
    if (sys_.fstatat(s.folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode))
      continue;
    // Still the data file itself: a save that ended before replacing it.
    if (current && current->dev == static_cast<std::uint64_t>(st.st_dev) &&
        current->ino == static_cast<std::uint64_t>(st.st_ino)) {
      // Removing this second name leaves the data file itself untouched.
      sys_.unlinkat(s.folder.get(), name.c_str(), 0);
      continue;
    }
    Entry e;
    e.id = parts->id;
    e.time = parts->time;
    e.route = parts->route;
    e.name = name;
    e.size = static_cast<std::uint64_t>(st.st_size);
    // Only what the name says is known: the entry's written identity and links keep the Entry
    // defaults, and it is named after its own route and time.
    e.did = {e.route, e.time};
    ids.insert(e.id);
    entries_.push_back(std::move(e));
    changed = true;
  }
  if (changed) {
    // Files added from the folder can arrive out of order, and sorting restores the order find
    // relies on.
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.id < b.id; });
    // Memory now differs from the index, so the next write rewrites the index whole.
    stale_index_ = true;
  }
}

Journal::Entry* Journal::find(long long id) {
  if (id <= 0) return nullptr;
  // Binary search by id over entries_, which is always sorted.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& e, long long n) { return e.id < n; });
  return it != entries_.end() && it->id == id ? &*it : nullptr;
}

const Journal::Entry* Journal::written_as(const std::optional<FileIdentity>& current) const {
  if (!current) return nullptr;
  // Searched from the newest, so when two entries share an identity, the latest wins.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->written == current) return &*it;
  return nullptr;
}

bool Journal::any_known_written() const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [](const Entry& e) { return e.written.has_value(); });
}

// Deleting the Pending runs its destructor, which removes a version that record never confirmed.
void Journal::Drop::operator()(Pending* kept) const {
  delete kept;
}

Journal::Kept Journal::keep(int dir, const fs::path& folder, const std::string& name,
                            const FileIdentity& replaced, mode_t mode,
                            const Change& change) noexcept {
  try {
    // The replaced state's identity is passed as current, so a leftover link to the same inode is
    // removed instead of being indexed.
    Kept kept(new Pending(sys_, open(dir, folder, replaced, true, mode, false)));
    kept->now = clock_();
    kept->replaced = replaced;
    kept->change = change;
    // entries_ is sorted, so the last entry holds the largest known id.
    long long id = entries_.empty() ? 1 : entries_.back().id + 1;
    // For example, if the last known id is 7 and another process already took 8, linkat fails with
    // EEXIST and 9 is tried, up to 64 numbers in all.
    for (int tries = 0; tries < 64; ++tries, ++id) {
      std::string version = version_name(id, kept->now, change.route);
      // The hard link shares the data file's inode. Once the data file is replaced by rename, the
      // old contents live on under the version name without any copy.
      if (sys_.linkat(dir, name.c_str(), kept->session.folder.get(), version.c_str(), 0) == 0) {
        kept->name = version;
        kept->id = id;
        return kept;
      }
      // Moved aside where the folder has no hard links: nothing left to keep.
      if (errno == ENOENT) return nullptr;
      // A name this journal does not know yet (another process's): the next number.
      if (errno != EEXIST) throw_errno("keep " + (folder / name).string() + " as " + version);
    }
    throw std::runtime_error("no free version number in " + kept->session.path.string());
  } catch (const std::exception& e) {
    say(e);
    return nullptr;
  }
}

// Must run after the data file has been replaced. placed is set first, so the version file is kept
// even if recording then fails.
void Journal::record(Pending& kept, const FileIdentity& written,
                     std::uint64_t written_size) noexcept {
  kept.placed = true;
  try {
    Entry e;
    e.id = kept.id;
    e.time = format(kept.now, "%Y-%m-%dT%H:%M:%S");
    e.route = kept.change.route;
    e.name = kept.name;
    // The version holds the replaced state, so its size is that state's size.
    e.size = static_cast<std::uint64_t>(kept.replaced.size);
    e.written = written;
    // The kept state's links are those of the change that wrote it, when known.
    if (const Entry* wrote = written_as(kept.replaced)) {
      e.v_undo = wrote->w_undo;
      e.v_redo = wrote->w_redo;
    }
    // from is the version that plan brought back, or null for a plain change.
    const Entry* from = find(kept.change.from);
    switch (kept.change.kind) {
      // After a change or restore, undo returns to the state just kept as this version, and there
      // is nothing to redo.
      case Kind::Change:
      case Kind::Restore:
        e.w_undo = e.id;
        e.did = {e.route, e.time};
        break;
      // For example, change A is recorded as entry 1, keeping state S0, with w_undo 1. Undoing A
      // gives entry 2, which keeps the state A wrote. Its w_undo is entry 1's v_undo, so a further
      // undo goes past A, and its w_redo is 2, so redo brings A's state back. did keeps the undone
      // change's name.
      case Kind::Undo:
        e.w_undo = from ? from->v_undo : 0;
        e.w_redo = e.id;
        e.did = from ? from->did : Named{e.route, e.time};
        break;
      case Kind::Redo:
        e.w_undo = e.id;
        e.w_redo = from ? from->v_redo : 0;
        e.did = from ? from->did : Named{e.route, e.time};
        break;
    }
    entries_.push_back(e);
    // Pruning runs after the new entry is added, so it is counted too. The size of the file just
    // written sets the space allowed.
    std::vector<Entry> dropped = prune(written_size, kept.now);
    try {
      write_index(kept.session, e, dropped);
    } catch (const std::exception& failure) {
      // The entries in memory stand; the next record writes the index whole.
      stale_index_ = true;
      say(failure);
    }
    for (const Entry& gone : dropped) {
      // Small versions are removed at once.
      if (gone.size < LARGE) {
        sys_.unlinkat(kept.session.folder.get(), gone.name.c_str(), 0);
        continue;
      }
      // Freeing a large file takes milliseconds: not on the request's path.
      fs::path path = kept.session.path / gone.name;
      try {
        // The thread is detached, and the path is copied into it. If no thread can start, the file
        // is removed here instead.
        std::thread([path] { ::unlink(path.c_str()); }).detach();
      } catch (const std::system_error&) {
        ::unlink(path.c_str());
      }
    }
  } catch (const std::exception& e) {
    // Marked stale, so the next record rewrites the index from memory.
    stale_index_ = true;
    say(e);
  }
}

// Keeps the last keep_last entries, the first entry of each day within keep_days, and always the
// newest. The oldest kept entries are then dropped until their total size fits the bound.
std::vector<Journal::Entry> Journal::prune(std::uint64_t current_size, std::time_t now) {
  std::vector<Entry> dropped;
  if (entries_.empty()) return dropped;
  // Both days are YYYY-MM-DD in local time, so the string comparison below orders them by date.
  std::string oldest_day = format(now - static_cast<std::time_t>(limits_.keep_days) * 86400, "%Y-%m-%d");
  std::set<std::string> days_seen;
  std::vector<bool> keep(entries_.size(), false);
  std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::string day = entries_[i].time.substr(0, 10);
    bool first_of_day = days_seen.insert(day).second;
    // For example, with ten entries and keep_last 3, entries 7, 8 and 9 are kept whatever their
    // day.
    keep[i] = i + limits_.keep_last >= n || (first_of_day && day >= oldest_day);
  }
  // The newest version is never dropped, even when it alone exceeds the bound.
  keep[n - 1] = true;
  // The bound is size_factor times the current size, held between size_floor and size_cap. For
  // example, with a floor of 10 MiB, a factor of 5 and a current size of 4 MiB, the bound is 20
  // MiB unless the cap is lower.
  std::uint64_t bound = std::min(limits_.size_cap,
                                 std::max(limits_.size_floor, limits_.size_factor * current_size));
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (keep[i]) total += entries_[i].size;
  // Drops from the oldest first and stops before the newest.
  for (std::size_t i = 0; i + 1 < n && total > bound; ++i) {
    if (!keep[i]) continue;
    keep[i] = false;
    total -= entries_[i].size;
  }
  std::vector<Entry> kept;
  for (std::size_t i = 0; i < n; ++i) (keep[i] ? kept : dropped).push_back(std::move(entries_[i]));
  entries_ = std::move(kept);
  return dropped;
}

void Journal::write_index(Session& s, const Entry& added, const std::vector<Entry>& dropped) {
  // One JSON object per line, each ending in a newline, in the form parse_index reads.
  auto line = [](const Entry& e) {
    json::object o;
    o["id"] = e.id;
    o["time"] = e.time;
    o["route"] = e.route;
    o["name"] = e.name;
    o["size"] = e.size;
    o["written"] = identity_json(e.written);
    o["v"] = json::array{e.v_undo, e.v_redo};
    o["w"] = json::array{e.w_undo, e.w_redo};
    o["did"] = json::array{e.did.route, e.did.time};
    return json::serialize(o) + "\n";
  };
  // One line for the new entry, plus one drop line when anything was pruned.
  std::size_t appended = 1 + (dropped.empty() ? 0 : 1);
  // Appending is one write and one sync; the whole index is written anew when
  // it lags behind memory or holds more dropped lines than live ones.
  if (!stale_index_ && s.index.is_open() && lines_ + appended <= 2 * entries_.size() + 32) {
    std::string text = line(added);
    if (!dropped.empty()) {
      json::array ids;
      for (const Entry& e : dropped) ids.push_back(e.id);
      // parse_index erases these ids when it reads this line.
      text += json::serialize(json::object{{"drop", std::move(ids)}}) + "\n";
    }
    const std::string path = (s.path / INDEX).string();
    std::string_view rest = text;
    // A partial write is continued from where it stopped, and O_APPEND keeps each part at the end.
    while (!rest.empty()) {
      ssize_t n = sys_.write(s.index.get(), rest.data(), rest.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        throw_errno("write " + path);
      }
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    if (sys_.fsync(s.index.get()) != 0) throw_errno("fsync " + path);
    struct stat st {};
    if (sys_.fstat(s.index.get(), &st) != 0) throw_errno("stat " + path);
    // Records the index's own new identity, so the next open does not mistake this append for
    // another process's change.
    index_id_ = FileIdentity::of(st);
    lines_ += appended;
    return;
  }
  // The rewrite goes to a temporary file that is synced, renamed over the index, and followed by a
  // sync of the folder. If anything throws, NewFile's destructor removes the temporary file.
  NewFile file(sys_, s.folder.get(), s.path, index_new_prefix(), s.mode & 0666);
  // Sets the exact mode, since the umask may have narrowed it at creation.
  file.set_mode(s.mode);
  std::string text;
  for (const Entry& e : entries_) text += line(e);
  file.write(text);
  struct stat st {};
  file.sync_and_close(st);
  file.rename_to(INDEX);
  sync_folder(sys_, s.folder.get(), s.path);
  index_id_ = FileIdentity::of(st);
  // The index now holds exactly one line per entry, and stale_index_ is cleared only after the
  // folder sync succeeded.
  lines_ = entries_.size();
  stale_index_ = false;
}

Journal::Plan Journal::plan(int dir, const fs::path& folder, const std::string& name, Kind kind,
                            const std::string& route, long long id) {
  Plan p;
  p.change = {kind, route, 0};
  std::optional<FileIdentity> current = identity_of(dir, name);
  // Opened without creating, and scanned, so the entries reflect the folder as it is now.
  Session s = open(dir, folder, current, false, 0, true);
  // Unless a version is found below, a restore reports it as not kept, and an undo or redo reports
  // nothing to do.
  p.outcome = kind == Kind::Restore ? Outcome::NotKept : Outcome::Nothing;
  if (!s.folder.is_open()) return p;
  Entry* target = nullptr;
  if (kind == Kind::Restore) {
    target = find(id);
  } else {
    // Undo and redo are relative to the entry that wrote the current data file.
    const Entry* now = written_as(current);
    if (!now) {
      // The data file is not what any recorded change wrote: taking a change
      // back now would throw away whatever wrote it.
      if (any_known_written()) p.outcome = Outcome::ChangedSince;
      return p;
    }
    // A link of 0 or to a pruned entry finds nothing, and the outcome stays Nothing.
    target = find(kind == Kind::Undo ? now->w_undo : now->w_redo);
  }
  if (!target) return p;
  p.version_path = s.path / target->name;
  // The version is opened now and kept in the plan, so the caller reads that file even if its name
  // is removed afterwards.
  p.version = open_to_read_in(sys_, s.folder.get(), target->name, false);
  if (!p.version.is_open()) {
    // A version removed since the scan leaves the outcome unchanged.
    if (errno != ENOENT) throw_errno("open " + p.version_path.string());
    return p;
  }
  p.outcome = Outcome::Ready;
  // change.from travels through keep to record, which takes the new entry's links from it.
  p.change.from = target->id;
  p.named = target->did;
  p.id = target->id;
  p.time = target->time;
  return p;
}

json::object Journal::versions(int dir, const fs::path& folder, const std::string& name) {
  std::optional<FileIdentity> current = identity_of(dir, name);
  Session s = open(dir, folder, current, false, 0, true);
  json::array days;
  std::string day;
  // Newest first; a new day group starts whenever an entry's day differs from the previous one.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    std::string its_day = it->time.substr(0, 10);
    if (days.empty() || its_day != day) {
      day = its_day;
      days.push_back(json::object{{"day", day}, {"versions", json::array()}});
    }
    days.back().as_object()["versions"].as_array().push_back(json::object{
        {"id", it->id}, {"time", it->time}, {"size", it->size}, {"route", it->route}});
  }
  return json::object{{"days", std::move(days)}};
}

json::object Journal::state(int dir, const fs::path& folder, const std::string& name) {
  json::object out{{"undo", nullptr}, {"redo", nullptr}};
  std::optional<FileIdentity> current = identity_of(dir, name);
  // No scan: only the cached entries are consulted.
  Session s = open(dir, folder, current, false, 0, false);
  if (!s.folder.is_open()) return out;
  const Entry* now = written_as(current);
  if (!now) return out;
  auto named = [&](long long id) -> json::value {
    const Entry* e = find(id);
    struct stat st {};
    // A link is shown only while its version file still exists in the folder.
    if (!e || sys_.fstatat(s.folder.get(), e->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return nullptr;
    return json::object{{"route", e->did.route}, {"time", e->did.time}};
  };
  out["undo"] = named(now->w_undo);
  out["redo"] = named(now->w_redo);
  return out;
}

// Removes temporary index files left by rewrites that never reached their rename.
void Journal::remove_leftovers(const fs::path& folder) {
  ::remove_leftovers(folder / FOLDER, index_new_prefix());
}
