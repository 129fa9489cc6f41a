/*
 * Unpacks a ZIP archive held in memory into the Data folder through a DataFolderWriter.
 * install_archive opens the bytes with libzip and checks the member count and the summed stated
 * sizes against the bounds. It then walks the central directory, maps each name through
 * member_target, and streams each kept member through a reader that holds it to its stated size.
 * The archive and member handles are owned by smart pointers whose deleters discard or close them.
 */
#include "update/archive_install.h"

#include <zip.h>

#include <memory>

#include "update/https_get.h"
#include "update/member_paths.h"

namespace {

struct ArchiveClose {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using Archive = std::unique_ptr<zip_t, ArchiveClose>;

struct MemberClose {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Member = std::unique_ptr<zip_file_t, MemberClose>;

Archive open_archive(std::string_view bytes) {
  // libzip would take no bytes at all for a new, empty archive.
  if (bytes.empty()) throw UpdateError("Not a usable ZIP archive: no data");
  zip_error_t error;
  zip_error_init(&error);
  // Flag 0 means libzip does not free the buffer, so bytes must outlive the archive, which lives
  // only within install_archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive =
      source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  if (!archive) {
    // When opening fails, the source is not taken over by libzip and is freed here.
    if (source) zip_source_free(source);
    std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw UpdateError("Not a usable ZIP archive: " + why);
  }
  zip_error_fini(&error);
  return Archive(archive);
}

[[noreturn]] void damaged(const std::string& name, const std::string& why) {
  throw UpdateError("Damaged archive member " + name + ": " + why);
}

zip_stat_t member_stat(zip_t* archive, zip_uint64_t index) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive, index, 0, &st) != 0)
    damaged(std::to_string(index), zip_strerror(archive));
  // Both the total bound and the reader's length check rely on this size.
  if (!(st.valid & ZIP_STAT_SIZE)) damaged(std::to_string(index), "no size");
  return st;
}

// Refuses an archive past the bounds from its central directory, before
// anything is written; the reads below hold each member to its stated size.
void check_bounds(zip_t* archive, zip_uint64_t count) {
  if (count > MAX_MEMBERS)
    throw UpdateError("The archive has more than " + std::to_string(MAX_MEMBERS) + " members");
  zip_uint64_t total = 0;
  for (zip_uint64_t i = 0; i < count; ++i) {
    total += member_stat(archive, i).size;
    // Fails at the first member that pushes the sum past the bound. For example, three members of
    // 90 MiB fail on the third, at 270 MiB.
    if (total > MAX_UNPACKED_BYTES)
      throw UpdateError("The archive unpacks to more than " +
                        std::to_string(MAX_UNPACKED_BYTES / (1024 * 1024)) + " MiB");
  }
}

// Reads a member's content, failing when it is damaged (a bad CRC, bad
// compressed data) or longer than its stated size.
DataFolderWriter::Reader member_reader(zip_t* archive, zip_uint64_t index, const std::string& name,
                                       zip_uint64_t size) {
  Member member(zip_fopen_index(archive, index, 0));
  if (!member) damaged(name, zip_strerror(archive));
  // The handle moves into a shared_ptr because std::function needs a copyable callable, and the
  // last copy closes it. read accumulates across calls, so data running past the stated size fails
  // before more is written.
  return [member = std::shared_ptr<zip_file_t>(member.release(), MemberClose{}), name, size,
          read = zip_uint64_t{0}](char* buffer, std::size_t room) mutable -> std::size_t {
    // 0 at the member's end, which the writer takes as the end of content.
    zip_int64_t n = zip_fread(member.get(), buffer, room);
    if (n < 0) damaged(name, zip_file_strerror(member.get()));
    read += static_cast<zip_uint64_t>(n);
    if (read > size) damaged(name, "longer than its stated size");
    return static_cast<std::size_t>(n);
  };
}

}  // namespace

std::vector<std::string> install_archive(std::string_view bytes, DataFolderWriter& data) {
  Archive archive = open_archive(bytes);
  zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
  if (entries < 0) throw UpdateError("Not a usable ZIP archive");
  auto count = static_cast<zip_uint64_t>(entries);
  check_bounds(archive.get(), count);

  std::vector<std::string> installed;
  for (zip_uint64_t i = 0; i < count; ++i) {
    // ZIP_FL_ENC_GUESS gives the name as UTF-8, guessing the encoding when the archive does not
    // mark it.
    const char* name = zip_get_name(archive.get(), i, ZIP_FL_ENC_GUESS);
    if (!name) damaged(std::to_string(i), zip_strerror(archive.get()));
    auto target = member_target(name);
    // Members without a target are skipped and not listed.
    if (!target) continue;
    zip_uint64_t size = member_stat(archive.get(), i).size;
    // Members are written one by one, so a throw here keeps the ones already written.
    data.write(target->inside, target->listed, member_reader(archive.get(), i, name, size));
    installed.push_back(std::move(target->listed));
  }
  return installed;
}
