/*
 * Builds the release configuration from build-time macros, forms the latest-release address, and
 * decides whether a download address is an asset of the configured repository.
 * is_release_asset_url parses both the candidate and the download base with libcurl's URL API,
 * keeping dot segments, then compares scheme, credentials, query, fragment, host and port before
 * checking the path prefix and every segment with unsafe_segment. Parsed handles are freed through
 * unique_ptr, and each fetched part is copied and released.
 */
#include "update/release_config.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#ifndef VELMORA_RELEASE_OWNER
#error "VELMORA_RELEASE_OWNER is set by the build"
#endif
#ifndef VELMORA_RELEASE_REPO
#error "VELMORA_RELEASE_REPO is set by the build"
#endif

UpdateConfig release_config() {
  return UpdateConfig{"https://api.github.com", "https://github.com", VELMORA_RELEASE_OWNER,
                      VELMORA_RELEASE_REPO, ""};
}

std::string latest_release_url(const UpdateConfig& config) {
  return config.api_base + "/repos/" + config.owner + "/" + config.repo + "/releases/latest";
}

namespace {

struct UrlFree {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using Url = std::unique_ptr<CURLU, UrlFree>;

// The URL as written: dot segments are kept so that they can be refused.
Url parse_url(std::string_view text) {
  Url url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), CURLU_PATH_AS_IS) !=
                  CURLUE_OK)
    return nullptr;
  return url;
}

// The part, or nothing when the URL has none.
std::optional<std::string> part(const Url& url, CURLUPart which, unsigned flags = 0) {
  char* got = nullptr;
  // An absent part makes curl_url_get fail, so a URL without a user, query or fragment gives
  // nothing.
  if (curl_url_get(url.get(), which, &got, flags) != CURLUE_OK || !got) return std::nullopt;
  std::string text(got);
  curl_free(got);
  return text;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Whether a path segment is one that a server may resolve to another place:
// "." or ".." (percent-encoded dots included), or one that hides a separator.
bool unsafe_segment(const std::string& segment) {
  std::string s = lower(segment);
  if (s.empty() || s.find("%2f") != std::string::npos || s.find("%5c") != std::string::npos ||
      s.find('\\') != std::string::npos)
    return true;
  std::string dots;  // the segment with "%2e" read as "."
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Example: "%2E%2e" lowers to "%2e%2e", reads as "..", and is refused.
    bool encoded_dot = s.compare(i, 3, "%2e") == 0;
    dots += encoded_dot ? '.' : s[i];
    if (encoded_dot) i += 2;
  }
  return dots == "." || dots == "..";
}

}  // namespace

bool is_release_asset_url(const UpdateConfig& config, std::string_view text) {
  Url url = parse_url(text), base = parse_url(config.download_base);
  if (!url || !base) return false;
  if (lower(part(url, CURLUPART_SCHEME).value_or("")) != "https") return false;
  if (part(url, CURLUPART_USER) || part(url, CURLUPART_PASSWORD) || part(url, CURLUPART_QUERY) ||
      part(url, CURLUPART_FRAGMENT))
    return false;
  // The base falls back to "?" so that a base without a host never matches a URL without one.
  if (lower(part(url, CURLUPART_HOST).value_or("")) !=
      lower(part(base, CURLUPART_HOST).value_or("?")))
    return false;
  // CURLU_DEFAULT_PORT gives 443 for https without a port, so an explicit ":443" still equals the
  // base.
  if (part(url, CURLUPART_PORT, CURLU_DEFAULT_PORT) !=
      part(base, CURLUPART_PORT, CURLU_DEFAULT_PORT))
    return false;

  std::string path = part(url, CURLUPART_PATH).value_or("");
  std::string prefix = "/" + config.owner + "/" + config.repo + "/releases/download/";
  // Using "<=" means the bare prefix, with no asset after it, is refused.
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return false;
  std::size_t start = 1;
  // Starting at 1 skips the leading slash. Because start may equal the size, a trailing slash
  // yields a final empty segment, which is refused.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (unsafe_segment(path.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}
