/*
 * Serves the page and the static folder: the page is read from disk on each request, and a static
 * path resolves only to a regular file inside the folder, never to a half-written update file,
 * typed by its extension.
 */
#include "service/page.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "store/files.h"

namespace fs = std::filesystem;

Answer index(const Request& request) {
  fs::path page = request.store().data_folder() / "templates" / "index.html";
  std::optional<std::string> text = read_file(page);
  if (!text) throw std::runtime_error("page not found: " + page.string());
  Answer a;
  a.text = std::move(*text);
  a.content_type = "text/html; charset=utf-8";
  return a;
}

namespace {

bool digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool is_install_temporary(std::string_view name) {
  if (generated_name(name, INSTALL_TEMPORARY_PREFIX)) return true;
  // The shape earlier versions gave them, which a stopped install may have left.
  if (!name.starts_with(INSTALL_TEMPORARY_PREFIX)) return false;
  // Example: the prefix followed by "123-456" leaves "123-456", with digits on both sides of the
  // dash, so true; a trailing dash leaves an empty second run, which digits refuses.
  std::string_view rest = name.substr(INSTALL_TEMPORARY_PREFIX.size());
  auto dash = rest.find('-');
  return dash != std::string_view::npos && digits(rest.substr(0, dash)) &&
         digits(rest.substr(dash + 1));
}

std::optional<fs::path> static_file(const fs::path& static_dir, const std::string& url_path) {
  if (url_path.empty() || url_path.find('\0') != std::string::npos) return std::nullopt;
  // Any component of the URL path, folder or file, with a temporary name refuses the whole path.
  for (const fs::path& part : fs::path(url_path))
    if (is_install_temporary(part.string())) return std::nullopt;
  std::error_code ec;
  fs::path root = fs::canonical(static_dir, ec);
  if (ec) return std::nullopt;
  // Resolving links and ".." first, then requiring the root as a prefix, keeps
  // every way out of the folder closed.
  fs::path target = fs::canonical(root / fs::path(url_path).relative_path(), ec);
  // relative_path above drops a leading "/", so the URL cannot replace the root; canonical fails
  // on a file that does not exist, which ends here as nothing.
  if (ec || !fs::is_regular_file(target, ec)) return std::nullopt;
  // Checked again after links resolve: a link with an ordinary name may lead to a temporary file.
  if (is_install_temporary(target.filename().string())) return std::nullopt;
  auto r = root.begin();
  auto t = target.begin();
  // Compared by component, not by text: a target under /d/static2 fails at "static2" against
  // "static", where a string prefix test would pass.
  for (; r != root.end(); ++r, ++t)
    if (t == target.end() || *r != *t) return std::nullopt;
  return target;
}

std::string content_type_for(const fs::path& file) {
  static const std::map<std::string, std::string> types = {
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/vnd.microsoft.icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".txt", "text/plain; charset=utf-8"},
      {".wasm", "application/wasm"},
  };
  // Lower-cased so "LOGO.PNG" finds ".png"; only the last extension counts, so "a.tar.gz" looks up
  // ".gz" and, finding none, gets application/octet-stream.
  std::string ext = file.extension().string();
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto it = types.find(ext);
  return it == types.end() ? "application/octet-stream" : it->second;
}
