// The single owner of the data file: load and save of the whole document,
// the one lock under which document operations run, the process-wide category
// lists and the installed version.
#pragma once

#include <sys/types.h>

#include <boost/json.hpp>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace json = boost::json;

class Store {
 public:
  // base_dir is the installation folder: the data file and Data/ live there.
  explicit Store(std::filesystem::path base_dir);

  const std::filesystem::path& base_dir() const { return base_dir_; }
  std::filesystem::path data_file() const { return base_dir_ / "velmora_data.json"; }
  std::filesystem::path data_folder() const { return base_dir_ / "Data"; }
  std::filesystem::path version_file() const { return data_folder() / "velmora_version.txt"; }

  // Operations on the document hold this from their load to their save.
  std::mutex& lock() { return mutex_; }

  // The stored document with missing top-level keys defaulted, or a fresh
  // DEFAULT_DATA when the file is missing or unusable. Never fails. A good load
  // replaces the category lists. Call with the lock held. The document's values
  // are allocated from storage (the default heap when none is given).
  json::object load_data(json::storage_ptr storage = {});

  // Replaces the data file whole and durably (new file, fsync, rename, fsync of
  // the folder). An existing file that does not load is first moved aside.
  // Throws on failure, leaving the previous file in place. Call with the lock held.
  void save_data(const json::value& doc);

  // The category lists, as stored (any JSON value). Read and set under the lock.
  const json::value& joint_categories() const { return joint_; }
  const json::value& personal_categories() const { return personal_; }
  const json::value& savings_types() const { return savings_; }
  // The lists outlive the operation that sets them, so they are copied onto
  // the default heap whatever storage the given values live in.
  void set_category_lists(const json::value& joint, const json::value& personal,
                          const json::value& savings);

  // Trimmed text of Data/velmora_version.txt, or APP_VERSION when it cannot be read.
  std::string get_installed_version() const;

  // Memory for one operation's working document, reused from operation to
  // operation (under the lock) so that a document-sized tree does not fault in
  // fresh pages on every request. Sized from the data file.
  std::span<unsigned char> document_arena();

  // The size of the data file as last read or written: a guess at the size of
  // the next text written, so that it is laid out without regrowing.
  std::size_t size_hint() const {
    return known_good_.size > 0 ? static_cast<std::size_t>(known_good_.size) : 0;
  }

 private:
  struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    long long mtime_ns = 0;
    bool operator==(const FileId&) const = default;
  };
  static bool file_id(const std::filesystem::path& p, FileId& out);
  void move_aside_if_unreadable();

  std::filesystem::path base_dir_;
  std::mutex mutex_;
  json::value joint_ = json::array();
  json::value personal_ = json::array();
  json::value savings_ = json::array();
  // The data file as last loaded successfully or written by us: a save over a
  // file with this identity needs no check that it still loads.
  FileId known_good_;
  std::string read_buffer_;
  std::vector<unsigned char> arena_;
};
