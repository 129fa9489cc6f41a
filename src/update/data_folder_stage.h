// An update's new Data folder, built whole beside the one in use and swapped
// in as one step, so that the page is always either the old or the new one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class DataFolderStage {
 public:
  // Copies the Data folder (its files, folders and links; a link is copied as
  // a link) to a staging folder beside it. A Data folder that is a link is
  // resolved: the folder it names is the one replaced, and the link stays.
  // A missing Data folder stages as an empty one. Throws UpdateError.
  explicit DataFolderStage(const std::filesystem::path& data_folder);
  // Without commit(), the staging folder goes and the Data folder is as it was.
  ~DataFolderStage();
  DataFolderStage(const DataFolderStage&) = delete;
  DataFolderStage& operator=(const DataFolderStage&) = delete;

  // The folder to write the new files into.
  const std::filesystem::path& staging() const { return staging_; }

  // Puts the staging folder in the Data folder's place in one exchange of
  // names, then removes the old folder. Where the file system cannot exchange
  // names, the old folder is renamed aside and the new one into its place
  // (put back when that fails). Throws UpdateError, the Data folder unchanged.
  void commit();

 private:
  std::filesystem::path target_;   // the Data folder, links resolved
  std::filesystem::path staging_;  // beside it, of the generated shape
  bool committed_ = false;
};

// The shapes of the names an install generates beside the Data folder called
// folder_name: "<folder_name>.velmora-update-<16 hex>" while the new folder is
// built (and the old one after the exchange), "<folder_name>.velmora-old-<16
// hex>" for the old one when names cannot be exchanged.
bool is_staging_name(std::string_view name, std::string_view folder_name);
bool is_set_aside_name(std::string_view name, std::string_view folder_name);

// At start: what an install that ended early left. A Data folder that is
// missing while a set-aside one is there gets that one back (the install died
// between its two renames); then every staging and set-aside folder beside the
// Data folder, and every file of the writer's temporary shape inside it, is
// removed. Nothing of another shape is touched; failures are ignored.
void remove_install_leftovers(const std::filesystem::path& data_folder);
