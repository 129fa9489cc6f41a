// The versions of the data file that saves replaced: each replaced file is
// given a name of its own in the folder velmora_history beside it (a second
// name, never a copy), and an index says which change replaced it and which
// state that change wrote, so that changes can be taken back and put again,
// several levels deep, and any kept version brought back. The data file is
// the one truth: nothing here ever fails or alters a save; what goes wrong is
// said on stderr and the save goes on without a version.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <boost/json.hpp>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/file_system.h"
#include "store/files.h"

namespace json = boost::json;

// What tells one state of a file from another, unchanged by a rename: a file
// rewritten in place changes its modification time, a file replaced its
// inode. (The change time is left out: a rename changes it.)
struct FileIdentity {
  std::uint64_t dev = 0;
  std::uint64_t ino = 0;
  std::int64_t size = 0;
  std::int64_t mtime_ns = 0;
  bool operator==(const FileIdentity&) const = default;
  static FileIdentity of(const struct stat& st);
};

// Which versions pruning keeps: the newest keep_last, and the first of each
// day for keep_days days, all together within size_factor times the data
// file (but never less than size_floor) and within size_cap bytes, the oldest
// going first. The newest version always stays.
struct JournalLimits {
  std::size_t keep_last = 100;
  int keep_days = 60;
  std::uint64_t size_factor = 20;
  // A household saved nearly empty by mistake must not take its history with it.
  std::uint64_t size_floor = std::uint64_t{16} << 20;
  std::uint64_t size_cap = std::uint64_t{2} << 30;
};

class Journal {
 public:
  static constexpr const char* FOLDER = "velmora_history";
  static constexpr const char* INDEX = "index.jsonl";
  // The prefix of the index's new file while it is rewritten whole.
  static std::string index_new_prefix() { return std::string(INDEX) + ".tmp-"; }

  // Why the data file is replaced, and by which route ("" when none is known).
  enum class Kind { Change, Undo, Redo, Restore };
  struct Change {
    Kind kind = Kind::Change;
    std::string route;
    long long from = 0;  // the entry whose version an undo, redo or restore puts back
  };

  // A change as the page names it: its route and when it was made.
  struct Named {
    std::string route;
    std::string time;  // YYYY-MM-DDTHH:MM:SS, local
  };

  explicit Journal(FileSystem& sys);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // The time of new versions (the system's clock unless tests set one).
  void set_clock(std::function<std::time_t()> clock);
  void set_limits(const JournalLimits& limits);

  // A replaced file's name in the history folder, made before the data file
  // is replaced; removed again unless the replacement is recorded.
  class Pending;
  struct Drop {
    void operator()(Pending* kept) const;
  };
  using Kept = std::unique_ptr<Pending, Drop>;

  // Gives the data file, name in the open folder dir (folder), a name in the
  // history folder before it is replaced; replaced is its identity, mode its
  // permission bits (the folder and the index take them when they are made).
  // Nothing, with the reason on stderr, when the journal cannot keep it.
  Kept keep(int dir, const std::filesystem::path& folder,
                                const std::string& name, const FileIdentity& replaced, mode_t mode,
                                const Change& change) noexcept;
  // Once the kept file has been replaced by the file of identity written
  // (of written_size bytes): records the version durably, then prunes. Never
  // throws; a failure is said on stderr and the next record rewrites the index.
  void record(Pending& kept, const FileIdentity& written, std::uint64_t written_size) noexcept;

  // What an undo, redo or restore would put back, for the data file name in
  // the open folder dir.
  enum class Outcome { Ready, Nothing, ChangedSince, NotKept };
  struct Plan {
    Outcome outcome = Outcome::Nothing;
    Change change;      // what to record when the version is put back
    FileDescriptor version;  // the version's file, open for reading, when Ready
    std::filesystem::path version_path;
    Named named;        // undo and redo: the change taken back or put again
    long long id = 0;   // restore: the version
    std::string time;   // restore: the version's time
  };
  // route is the route asking; id the version to restore (Kind::Restore).
  // Throws when the history cannot be read for another reason than its absence.
  Plan plan(int dir, const std::filesystem::path& folder, const std::string& name, Kind kind,
            const std::string& route, long long id);

  // {"days": [{"day", "versions": [{"id", "time", "size", "route"}]}]}, newest first.
  json::object versions(int dir, const std::filesystem::path& folder, const std::string& name);
  // {"undo": {"route", "time"} or null, "redo": the same}, for the data file as it is now.
  json::object state(int dir, const std::filesystem::path& folder, const std::string& name);

  // Removes what a rewrite of the index cut off left in the history folder
  // beside folder's data file. Failures are ignored.
  static void remove_leftovers(const std::filesystem::path& folder);

 private:
  struct Entry {
    long long id = 0;
    std::string time;
    std::string route;  // the route whose change replaced this version
    std::string name;   // the version's file in the history folder
    std::uint64_t size = 0;
    std::optional<FileIdentity> written;  // the file that change wrote
    // Links of the state kept (v) and of the state written (w): the entries
    // whose versions an undo and a redo from that state put back (0: none).
    long long v_undo = 0, v_redo = 0, w_undo = 0, w_redo = 0;
    Named did;  // the change this entry stands for (an undo's is the change undone)
  };
  struct Session;

  Session open(int dir, const std::filesystem::path& folder,
               const std::optional<FileIdentity>& current, bool create, mode_t mode, bool scan);
  void load(Session& s, const std::optional<FileIdentity>& current);
  void scan(Session& s, const std::optional<FileIdentity>& current);
  bool parse_index(const std::string& text);
  void write_index(Session& s, const Entry& added, const std::vector<Entry>& dropped);
  std::vector<Entry> prune(std::uint64_t current_size, std::time_t now);
  Entry* find(long long id);
  const Entry* written_as(const std::optional<FileIdentity>& current) const;
  bool any_known_written() const;
  std::optional<FileIdentity> identity_of(int dir, const std::string& name);
  void forget();

  FileSystem& sys_;
  std::function<std::time_t()> clock_;
  JournalLimits limits_;
  // The index as last read or written, for the folder it was read from.
  bool loaded_ = false;
  std::optional<FileIdentity> folder_id_;
  std::optional<FileIdentity> index_id_;
  std::vector<Entry> entries_;  // by id, oldest first
  std::size_t lines_ = 0;       // lines the index file holds
  // The entries here are newer than the index file: the next record rewrites it.
  bool stale_index_ = false;
};
