/*
 * Builds an update's new Data folder as a full copy beside the current one and puts it in place by
 * renaming. The constructor resolves a linked Data folder and copies it into a freshly named
 * staging folder. The caller writes into staging() and then calls commit(); the destructor removes
 * the staging folder unless commit() succeeded. remove_install_leftovers recognises the generated
 * names by their shape, so it can clear or restore what an interrupted install left.
 */
#include "update/data_folder_stage.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "service/page.h"
#include "store/files.h"
#include "update/https_get.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view STAGING_PART = ".velmora-update-";
constexpr std::string_view SET_ASIDE_PART = ".velmora-old-";
// The name must start with folder_name, and generated_name then checks the remainder against part.
bool is_generated(std::string_view name, std::string_view folder_name, std::string_view part) {
  return name.starts_with(folder_name) &&
         generated_name(name.substr(folder_name.size()), part);
}

[[noreturn]] void fail(const std::string& what, const std::error_code& ec) {
  throw UpdateError(what + ": " + ec.message());
}

// The folder a Data path stands for: a link is followed (a dangling one to
// where it points), anything else is taken as it is.
fs::path resolved(const fs::path& data_folder) {
  std::error_code ec;
  // Any error reading the link falls back to the path as given.
  if (!fs::is_symlink(fs::symlink_status(data_folder, ec))) return data_folder;
  fs::path to = fs::read_symlink(data_folder, ec);
  if (ec) return data_folder;
  // A relative target is taken from the link's folder: /srv/Data -> store/Data becomes
  // /srv/store/Data. weakly_canonical accepts a target that does not exist yet.
  if (to.is_relative()) to = data_folder.parent_path() / to;
  return fs::weakly_canonical(to, ec);
}

// Copies the tree below from into the existing folder to: folders with their
// permissions, regular files, links as links. Anything else (a FIFO, a
// socket) and the writer's own temporaries are left out.
void copy_tree(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  // The root already exists, so only its permissions are copied, with errors ignored.
  fs::permissions(to, fs::status(from).permissions(), ec);
  // The iterator and the copy calls throw filesystem_error, which the constructor catches.
  for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path& source = it->path();
    fs::path dest = to / source.lexically_relative(from);
    fs::file_status st = it->symlink_status();
    if (fs::is_symlink(st)) {
      // A linked folder is copied as a link and not entered, since the iterator does not follow
      // links by default.
      fs::copy_symlink(source, dest);
    } else if (fs::is_directory(st)) {
      // Pre-order iteration makes parents before children; source lends its attributes to the new
      // folder.
      fs::create_directory(dest, source);
    } else if (fs::is_regular_file(st) && !is_install_temporary(source.filename().string())) {
      fs::copy_file(source, dest);
    }
  }
}

void sync_folder(const fs::path& folder) {
  // Flushes the parent's entries so the renames persist; failures are ignored.
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool is_staging_name(std::string_view name, std::string_view folder_name) {
  return is_generated(name, folder_name, STAGING_PART);
}

bool is_set_aside_name(std::string_view name, std::string_view folder_name) {
  return is_generated(name, folder_name, SET_ASIDE_PART);
}

DataFolderStage::DataFolderStage(const fs::path& data_folder) {
  std::error_code ec;
  target_ = resolved(data_folder);
  // A missing Data folder is made here, so an empty one is staged.
  fs::create_directories(target_, ec);
  if (!fs::is_directory(fs::symlink_status(target_, ec)))
    throw UpdateError("Cannot use the Data folder " + target_.string() + ": not a folder");
  std::string name = target_.filename().string();
  // The staging folder shares the parent, so the later renames stay within one file system.
  staging_ = target_.parent_path() / (name + std::string(STAGING_PART) + random_hex());
  if (!fs::create_directory(staging_, ec)) {
    // create_directory reports an existing path as false with no error; a fresh random name must
    // not exist.
    if (!ec) ec = std::make_error_code(std::errc::file_exists);
    fail("Cannot make the staging folder " + staging_.string(), ec);
  }
  try {
    copy_tree(target_, staging_);
  } catch (const fs::filesystem_error& e) {
    // A failed copy leaves no partial staging folder behind.
    fs::remove_all(staging_, ec);
    throw UpdateError("Cannot copy the Data folder: " + std::string(e.what()));
  }
}

DataFolderStage::~DataFolderStage() {
  std::error_code ec;
  if (!committed_) fs::remove_all(staging_, ec);
}

void DataFolderStage::commit() {
  std::error_code ec;
  fs::path parent = target_.parent_path();
  // RENAME_EXCHANGE swaps both names in one step, so the Data path is never missing.
  if (::renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
    // The staging name now holds the old folder.
    committed_ = true;
    sync_folder(parent);
    // Best effort: committed_ is already set, and a leftover of the staging shape is cleared at
    // the next start.
    fs::remove_all(staging_, ec);
    return;
  }
  int err = errno;
  // Only errors meaning the exchange is unsupported fall through to two renames. Any other error
  // fails with nothing moved.
  if (err != EINVAL && err != ENOSYS && err != ENOTSUP && err != EOPNOTSUPP)
    fail("Cannot put the new Data folder in place", std::error_code(err, std::generic_category()));

  // No exchange here: two renames, with a short moment without a Data folder
  // (one that start-up repairs should the process end within it).
  fs::path aside = parent / (target_.filename().string() + std::string(SET_ASIDE_PART) + random_hex());
  fs::rename(target_, aside, ec);
  if (ec) fail("Cannot set the old Data folder aside", ec);
  fs::rename(staging_, target_, ec);
  if (ec) {
    std::error_code back;
    // The restore's own error is ignored; the failed rename's error is the one reported.
    fs::rename(aside, target_, back);
    fail("Cannot put the new Data folder in place", ec);
  }
  committed_ = true;
  sync_folder(parent);
  fs::remove_all(aside, ec);
}

void remove_install_leftovers(const fs::path& data_folder) {
  // Errors land in ec and are ignored throughout; a failed listing just ends its loop.
  std::error_code ec;
  fs::path target = resolved(data_folder);
  std::string name = target.filename().string();
  std::vector<fs::path> staged, set_aside;
  for (auto it = fs::directory_iterator(target.parent_path(), ec);
       !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string entry = it->path().filename().string();
    // Only real folders count; a link with a generated name is left alone.
    if (!fs::is_directory(it->symlink_status(ec))) continue;
    if (is_staging_name(entry, name)) staged.push_back(it->path());
    if (is_set_aside_name(entry, name)) set_aside.push_back(it->path());
  }
  // Applies only when the Data path is absent. With several set-aside folders, the one restored is
  // whichever the unordered listing gave last.
  if (!fs::exists(fs::symlink_status(target, ec)) && !set_aside.empty()) {
    fs::rename(set_aside.back(), target, ec);
    if (!ec) set_aside.pop_back();
  }
  for (const fs::path& p : staged) fs::remove_all(p, ec);
  for (const fs::path& p : set_aside) fs::remove_all(p, ec);

  // Temporaries of an install that wrote into the Data folder itself.
  std::vector<fs::path> temporaries;
  // Paths are collected first and removed afterwards, so entries do not vanish under the iterator.
  for (auto it = fs::recursive_directory_iterator(target, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (is_install_temporary(it->path().filename().string()) &&
        !fs::is_directory(it->symlink_status(ec)))
      temporaries.push_back(it->path());
  }
  for (const fs::path& p : temporaries) fs::remove(p, ec);
}
