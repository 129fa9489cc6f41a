/*
 * Runs the real Service in-process on a port the system picks, backed by a Store in a fresh
 * temporary folder, and drives it over HTTP. The constructor lays out the folder, creates the
 * Store and then the Service over it, binds, and runs the service on a background thread; the
 * destructor stops it, joins the thread and deletes the folder. Requests go through http_request
 * carrying this service's Host header, and the data-file helpers read and write the store's file
 * directly.
 */
#include "support/test_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "store/json_codec.h"
#include "support/files.h"

namespace fs = std::filesystem;

json::value Reply::json() const {
  auto v = parse_json(body);
  if (!v) {
    ADD_FAILURE() << "not JSON: " << body;
    // The test is marked failed but carries on with a null value for the caller.
    return nullptr;
  }
  return *v;
}

json::value J(const std::string& text) {
  auto v = parse_json(text);
  if (!v) throw std::invalid_argument("bad JSON in test: " + text);
  return *v;
}

TestService::TestService(std::optional<RouteTable> routes, ServiceLimits limits) {
  std::string tmpl = (fs::temp_directory_path() / "velmora-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  folder_ = tmpl;
  fs::create_directories(folder_ / "Data" / "templates");
  fs::create_directories(folder_ / "Data" / "static");
  shell_.executable = folder_ / "velmora-server";
  store_ = std::make_unique<Store>(folder_);
  // routes_ is filled before the Service is built from it, from the given table or else the
  // application's own, built over shell_.
  routes_ = routes ? std::move(*routes) : route_table(shell_);
  service_ = std::make_unique<Service>(*store_, routes_, limits);
  std::string error;
  // Port 0 lets the system choose a free port, read back later through port(); a failed bind
  // throws before any thread starts.
  if (!service_->bind(0, error)) throw std::runtime_error(error);
  thread_ = std::thread([this] { service_->run(); });
}

TestService::~TestService() {
  // stop() must come first, or run() would never return and join would block.
  service_->stop();
  thread_.join();
  remove_folder(folder_);
}

Reply TestService::request(const std::string& method, const std::string& path,
                           const std::string& body, const std::string& content_type,
                           const Headers& extra) {
  Headers headers = {{"Host", host()}};
  if (!content_type.empty()) headers.emplace_back("Content-Type", content_type);
  for (const auto& h : extra) {
    // Each extra header replaces earlier ones with exactly the same name (case-sensitive), so
    // passing a Host overrides the default one.
    std::erase_if(headers, [&](const auto& kept) { return kept.first == h.first; });
    headers.push_back(h);
  }
  HttpReply r = http_request(port(), method, path, headers, body);
  // Status 0 means no answer came; a failure is recorded and an empty Reply with status 0 is
  // returned.
  if (r.status == 0) {
    ADD_FAILURE() << method << " " << path << ": no answer (" << r.error << ")";
    return {};
  }
  return Reply{r.status, std::move(r.body), r.header("Content-Type")};
}

Reply TestService::get(const std::string& path) {
  // An empty content type means no Content-Type header is sent.
  return request("GET", path, "", "");
}

Reply TestService::post(const std::string& path, const std::string& body,
                        const std::string& content_type) {
  return request("POST", path, body, content_type);
}

Reply TestService::post_json(const std::string& path, const json::value& body) {
  return post(path, json::serialize(body));
}

void TestService::write_raw(const std::string& bytes) {
  // trunc replaces the whole file; binary mode keeps the bytes exactly as given.
  std::ofstream out(data_file(), std::ios::binary | std::ios::trunc);
  out << bytes;
}

void TestService::write_doc(const json::value& doc) {
  write_raw(write_file_form(doc));
}

std::optional<std::string> TestService::raw() const {
  std::ifstream in(data_file(), std::ios::binary);
  // A missing file gives nullopt, which callers can tell apart from an empty file.
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

json::value TestService::doc() const {
  auto text = raw();
  if (!text) {
    ADD_FAILURE() << "no data file";
    return nullptr;
  }
  return J(*text);
}
