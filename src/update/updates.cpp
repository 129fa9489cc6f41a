#include "update/updates.h"

#include <mutex>

#include "model/convert.h"
#include "model/records.h"
#include "store/json_codec.h"
#include "update/archive_install.h"
#include "update/data_folder_stage.h"
#include "update/data_folder_writer.h"
#include "update/https_get.h"

namespace {

constexpr const char* CHECK_USER_AGENT = "Velmora-UpdateChecker";
constexpr long CHECK_TIMEOUT_SECONDS = 5;
// A release answer is a few kilobytes; this only stops a runaway one.
constexpr std::size_t MAX_RELEASE_ANSWER_BYTES = 16u * 1024 * 1024;

constexpr const char* DOWNLOAD_USER_AGENT = "Velmora-Updater";
constexpr long DOWNLOAD_TIMEOUT_SECONDS = 60;
constexpr std::size_t MAX_DOWNLOAD_BYTES = 100u * 1024 * 1024;

constexpr const char* ARCHIVE_SUFFIX = ".zip";
constexpr const char* INSTALLED_MESSAGE = "Update applied. Please restart Velmora.";

// The failure answer of both operations.
Answer update_failure(const std::string& error, int status) {
  Answer a = answer(json::object{{"ok", false}, {"error", error}});
  a.status = status;
  return a;
}

// The browser_download_url of the first asset named *.zip ("" when that asset
// has none, or when no asset matches).
json::value first_zip_asset_url(const json::object& release) {
  for (const json::value& asset : list_or_empty(release, "assets")) {
    const json::object& entry = asset.as_object();
    json::value name = field(entry, "name", "");
    if (!name.is_string()) throw UpdateError("An asset's name is not a text");
    if (name.get_string().ends_with(ARCHIVE_SUFFIX))
      return field(entry, "browser_download_url", "");
  }
  return "";
}

// The archive at zip_url, when it is an asset address of the repository.
std::string download_archive(const UpdateConfig& config, const json::value& zip_url) {
  if (!zip_url.is_string() || !is_release_asset_url(config, zip_url.get_string()))
    throw UpdateError("Only HTTPS addresses of the release repository's assets are accepted");
  return https_get({std::string(zip_url.get_string()), DOWNLOAD_USER_AGENT,
                    DOWNLOAD_TIMEOUT_SECONDS, MAX_DOWNLOAD_BYTES, config.ca_file});
}

// Two installs at once would mix their files: they run one after the other.
std::mutex& install_lock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

Answer api_check_update(const Request& request, const UpdateConfig& config) {
  try {
    std::string text = https_get({latest_release_url(config), CHECK_USER_AGENT,
                                  CHECK_TIMEOUT_SECONDS, MAX_RELEASE_ANSWER_BYTES, config.ca_file});
    auto parsed = parse_json(text);
    if (!parsed) throw UpdateError("The release service's answer is not JSON");
    if (!parsed->is_object()) throw UpdateError("The release service's answer is not an object");
    const json::object& release = parsed->get_object();
    return answer(json::object{
        {"ok", true},
        {"latest", field(release, "tag_name", "")},
        {"notes", field(release, "body", "")},
        {"url", field(release, "html_url", "")},
        {"zip_url", first_zip_asset_url(release)},
        {"current", request.store().get_installed_version()},
    });
  } catch (const std::exception& e) {
    return update_failure(e.what(), 200);
  }
}

Answer api_download_update(const Request& request, const UpdateConfig& config) {
  json::value zip_url = request.body().get("zip_url", "");
  if (!counts_as_true(zip_url)) return update_failure("No zip_url provided", 400);
  json::value new_version = request.body().get("new_version", nullptr);

  json::array extracted;
  try {
    std::string archive = download_archive(config, zip_url);
    std::lock_guard<std::mutex> hold(install_lock());
    // The new folder is built whole beside the old one and swapped in at the
    // end: an install that fails or dies halfway leaves the old page entire.
    DataFolderStage stage(request.store().data_folder());
    {
      DataFolderWriter data(stage.staging());
      for (std::string& path : install_archive(archive, data)) extracted.emplace_back(path);
      if (new_version.is_string() && !new_version.get_string().empty()) {
        try {
          data.write({request.store().version_file().filename().string()}, "the version file",
                     DataFolderWriter::text(std::string(new_version.get_string())));
        } catch (const std::exception&) {
          // The files are in place; a version file that cannot be written is ignored.
        }
      }
    }
    stage.commit();
  } catch (const std::exception& e) {
    return update_failure(e.what(), 500);
  }
  return answer(json::object{
      {"ok", true}, {"extracted", std::move(extracted)}, {"message", INSTALLED_MESSAGE}});
}
