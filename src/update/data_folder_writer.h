// Writes files below the Data folder, each through a temporary file renamed
// into place, never through a symbolic link.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class DataFolderWriter {
 public:
  // Opens the Data folder, creating it when missing. Throws UpdateError.
  explicit DataFolderWriter(const std::filesystem::path& data_folder);
  ~DataFolderWriter();
  DataFolderWriter(const DataFolderWriter&) = delete;
  DataFolderWriter& operator=(const DataFolderWriter&) = delete;

  // Fills up to the given size of the buffer; 0 at the end. May throw.
  using Reader = std::function<std::size_t(char* buffer, std::size_t size)>;

  // Writes the file whose components below the Data folder are inside, with
  // the content that read gives, replacing any file (or link) of that name.
  // Missing folders are created; a folder on the way that is a symbolic link
  // is not followed and fails the write. Readers of the file see the old or
  // the new content, never part of it. Throws UpdateError naming shown.
  void write(const std::vector<std::string>& inside, const std::string& shown, const Reader& read);

  // A Reader over text.
  static Reader text(const std::string& content);

 private:
  int folder_fd_ = -1;
};
