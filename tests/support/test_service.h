// An in-process service on a free port in a temporary installation folder.
#pragma once

#include <boost/json.hpp>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/routes.h"
#include "app/shell.h"
#include "service/service.h"
#include "store/store.h"
#include "support/http_client.h"

namespace json = boost::json;

struct Reply {
  int status = 0;
  std::string body;
  std::string content_type;
  json::value json() const;  // the body parsed; fails the test when it is not JSON
};

class TestService {
 public:
  // Serves the application's route table, or routes when given.
  explicit TestService(std::optional<RouteTable> routes = {}, ServiceLimits limits = {});
  ~TestService();

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path data_file() const { return folder_ / "velmora_data.json"; }
  Store& store() { return *store_; }
  Shell& shell() { return shell_; }
  int port() const { return service_->port(); }
  Service& service() { return *service_; }

  // The Host header that names this service.
  std::string host() const { return "127.0.0.1:" + std::to_string(port()); }

  // Requests with the Host header of this service (headers may replace it).
  Reply get(const std::string& path);
  Reply post(const std::string& path, const std::string& body,
             const std::string& content_type = "application/json");
  Reply post_json(const std::string& path, const json::value& body);
  Reply request(const std::string& method, const std::string& path, const std::string& body,
                const std::string& content_type, const Headers& headers = {});

  // The data file: write raw bytes or a document in the file form; read it back.
  void write_raw(const std::string& bytes);
  void write_doc(const json::value& doc);
  std::optional<std::string> raw() const;  // nothing when the file does not exist
  json::value doc() const;

 private:
  std::filesystem::path folder_;
  Shell shell_;
  std::unique_ptr<Store> store_;
  RouteTable routes_;
  std::unique_ptr<Service> service_;
  std::thread thread_;
};

// Parses JSON text in a test (fails the test on error).
json::value J(const std::string& text);
