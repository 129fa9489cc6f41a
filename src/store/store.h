// The single owner of the data file: load and save of the whole document,
// the one lock under which document operations run, the process-wide category
// lists and the installed version.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <boost/json.hpp>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "store/file_system.h"
#include "store/files.h"
#include "store/journal.h"

namespace json = boost::json;

class Store {
 public:
  // base_dir is the installation folder: the data file and Data/ live there.
  // Its files are reached through system (the real calls unless a test
  // gives others), which must outlive the store.
  explicit Store(std::filesystem::path base_dir, FileSystem& system = FileSystem::real());
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The store's lock, held: what the calls marked "under the lock" take as
  // their first argument, so that a call without the lock does not compile.
  // Only locking the store makes one.
  class Held {
   public:
    // Takes the store's lock, waiting for it.
    explicit Held(Store& store) : store_(&store), lock_(store.mutex_) {}
    // Takes over a lock of the store already taken; throws std::logic_error
    // when taken does not hold the store's lock.
    Held(Store& store, std::unique_lock<std::mutex> taken);
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    friend class Store;
    Store* store_;
    std::unique_lock<std::mutex> lock_;
  };

  const std::filesystem::path& base_dir() const { return base_dir_; }
  std::filesystem::path data_file() const { return base_dir_ / "velmora_data.json"; }
  std::filesystem::path data_folder() const { return base_dir_ / "Data"; }
  std::filesystem::path version_file() const { return data_folder() / "velmora_version.txt"; }

  // The mutex under Held, for a caller that must take it its own way (with a
  // wait bounded elsewhere, or never to release it) and then hands it to Held.
  std::mutex& lock() { return mutex_; }

  // The stored document with missing top-level keys defaulted, or a fresh
  // DEFAULT_DATA when there is no data file or it does not load as a document.
  // A data file that exists but cannot be opened or read (not a regular file,
  // no permission, no descriptor left, an I/O error) throws: acting on the
  // defaults would let the next save destroy it. Opening never blocks. A good
  // load replaces the category lists. Under the lock. The document's
  // values are allocated from storage (the default heap when none is given).
  json::object load_data(const Held& held, json::storage_ptr storage = {});

  // Replaces the data file whole and durably: a new file in its folder (the
  // folder of its target when it is a symbolic link, which stays a link),
  // fsync, rename over it, fsync of the folder. An existing file that does not
  // load is first moved aside to <name>.unreadable-YYYYMMDD-HHMMSS (with -2,
  // -3, ... when that name is taken), unless a file of that prefix already
  // holds the same bytes; one that cannot be read is never replaced, nor is a
  // link's target that does not load. A document nested deeper than
  // MAX_DOCUMENT_DEPTH, holding a number that is not finite, or whose file
  // would be larger than max_file_size() is refused. Throws on any failure;
  // up to the rename the previous file stays in place, and no new file is
  // left. The file replaced becomes a version in the journal, recorded as
  // replaced by route (the route asking for the save; "" when none), unless
  // the journal cannot keep it. Under the lock.
  void save_data(const Held& held, const json::value& doc, std::string_view route = "");

  // Taking back the last change, putting back the last change taken back, and
  // bringing back a kept version: each puts a version's bytes back as the
  // data file exactly, the way a save replaces it, and is itself a change the
  // journal records as made by route. Done (Ready) or why not: nothing to
  // take back or put back, the data file is not what the journal's last
  // change wrote (ChangedSince), or no version of that id is kept (NotKept).
  // Throws as a save does. Under the lock.
  struct JournalStep {
    Journal::Outcome outcome = Journal::Outcome::Nothing;
    Journal::Named named;  // undo and redo: the change taken back or put back
    long long id = 0;      // restore: the version brought back, and its time
    std::string time;
  };
  JournalStep undo(const Held& held, std::string_view route);
  JournalStep redo(const Held& held, std::string_view route);
  JournalStep restore_version(const Held& held, long long id, std::string_view route);
  // The kept versions, newest first by day (see Journal::versions). Under the lock.
  json::object versions(const Held& held);
  // {"undo": {"route", "time"} or null, "redo": the same}: what an undo or a
  // redo would do to the data file as it is now; both null when the history
  // cannot be read (said on stderr). Under the lock.
  json::object journal_state(const Held& held);
  // The journal's clock and pruning, for tests. Under the lock.
  void set_journal_clock(const Held& held, std::function<std::time_t()> clock);
  void set_journal_limits(const Held& held, const JournalLimits& limits);

  // The largest data file a save writes; tests set a smaller one. Under the lock.
  static constexpr std::size_t MAX_FILE_SIZE = std::size_t{512} << 20;
  std::size_t max_file_size() const { return max_file_size_; }
  void set_max_file_size(const Held& held, std::size_t bytes);

  // The category lists, as stored (any JSON value). Read and set under the lock.
  const json::value& joint_categories() const { return joint_; }
  const json::value& personal_categories() const { return personal_; }
  const json::value& savings_types() const { return savings_; }
  // The lists outlive the operation that sets them, so they are copied onto
  // the default heap whatever storage the given values live in.
  void set_category_lists(const Held& held, const json::value& joint, const json::value& personal,
                          const json::value& savings);

  // Removes what saves of a process that ended before finishing them left
  // beside the data file: their new files, the old files' second names and
  // the journal's new index, exactly as they are named, never another file.
  // Under the lock.
  void remove_leftovers(const Held& held);

  // Trimmed text of Data/velmora_version.txt, or APP_VERSION when it cannot be read.
  std::string get_installed_version() const;

  // Memory for one operation's working document, reused from operation to
  // operation (under the lock) so that a document-sized tree does not fault in
  // fresh pages on every request. Sized from the data file, and given back
  // when it is far larger than the current file needs. The memory is the
  // store's again once the holder calls release_document_arena; in a build
  // with AddressSanitizer, any use after that is reported as an error.
  std::span<unsigned char> document_arena(const Held& held);
  void release_document_arena(const Held& held);

  // The size of the data file as last read or written (0 when there was
  // none): a guess at the size of the next text written, so that it is laid
  // out without regrowing.
  std::size_t size_hint() const { return last_size_; }

  // Memory the store keeps between operations (the arena and the read buffer).
  std::size_t retained_bytes() const { return arena_size_ + read_buffer_.capacity(); }

 private:
  // What tells one state of a file from another: a file rewritten in place
  // changes its times, a file replaced changes its inode.
  struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtime_ns = 0;
    long long ctime_ns = 0;
    bool operator==(const FileId&) const = default;
  };
  static FileId file_id(const struct stat& st);
  // Whether the file named name in the folder dir exists and loads as a document.
  struct Existing {
    bool exists = false;
    bool loads = false;
    mode_t mode = 0;
    off_t size = 0;
    FileIdentity identity;
  };
  // The file a save replaces: the data file, or its target when it is a
  // symbolic link, with its folder and its name there.
  struct Target {
    std::filesystem::path path;
    std::filesystem::path folder;
    std::string name;
    bool through_link = false;
  };
  Target target() const;
  // Writes the new data file's text and gives its size.
  using Content = std::function<std::size_t(NewFile&)>;
  // Replaces the data file named by t, in the open folder dir, with what
  // content writes (see save_data), the replaced file going to the journal as
  // change says. mode is the new file's when there is no file to take it from.
  // A file that writes_document wrote is known to load.
  void replace(const Target& t, int dir, const Content& content, const Journal::Change& change,
               mode_t mode, bool writes_document);
  JournalStep step(const Held& held, Journal::Kind kind, long long id, std::string_view route);
  // Throws std::logic_error unless held is this store's lock.
  void check(const Held& held) const;
  Existing inspect_existing(int dir, const std::string& name, const std::filesystem::path& path);
  // The file open as fd parsed as it is read, a piece at a time through
  // read_buffer_; st gets its status from before the read. Nothing when it is
  // not valid JSON; throws when it cannot be read.
  std::optional<json::value> parse_file(int fd, const std::filesystem::path& path, struct stat& st,
                                        json::storage_ptr storage);

  std::filesystem::path base_dir_;
  FileSystem& system_;
  Journal journal_;
  std::mutex mutex_;
  json::value joint_ = json::array();
  json::value personal_ = json::array();
  json::value savings_ = json::array();
  // The data file as last loaded successfully or written by us, when known: a
  // save over a file that still has this identity, and can be opened now,
  // needs no reading to know that it loads.
  std::optional<FileId> known_good_;
  std::size_t last_size_ = 0;
  std::size_t max_file_size_ = MAX_FILE_SIZE;
  std::string read_buffer_;
  std::unique_ptr<unsigned char[]> arena_;
  std::size_t arena_size_ = 0;
};
