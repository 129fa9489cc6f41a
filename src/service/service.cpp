#include "service/service.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "service/page.h"
#include "service/routes.h"
#include "store/convert.h"
#include "store/json_codec.h"

namespace {

// One thread per connection: idle keep-alive connections must not hold back
// new ones, which a fixed pool would.
class ThreadPerConnection : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override {
    {
      std::lock_guard<std::mutex> g(mutex_);
      ++running_;
    }
    std::thread([this, fn = std::move(fn)]() mutable {
      fn();
      fn = nullptr;  // nothing of the connection outlives the count below
      std::lock_guard<std::mutex> g(mutex_);
      if (--running_ == 0) idle_.notify_all();
    }).detach();
  }
  void shutdown() override {
    std::unique_lock<std::mutex> g(mutex_);
    idle_.wait(g, [this] { return running_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  int running_ = 0;
};

const char* reason_phrase(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 415:
      return "Unsupported Media Type";
    case 500:
      return "Internal Server Error";
    default:
      return "Error";
  }
}

void error_page(httplib::Response& res, int status) {
  std::string title = std::to_string(status) + " " + reason_phrase(status);
  res.status = status;
  res.set_content("<!doctype html>\n<html lang=\"en\"><head><title>" + title +
                      "</title></head><body><h1>" + title + "</h1></body></html>\n",
                  "text/html; charset=utf-8");
}

// application/json or application/...+json, parameters allowed, any case.
bool declared_json(const std::string& content_type) {
  std::string type = content_type.substr(0, content_type.find(';'));
  type = std::string(trim_whitespace(type));
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return type == "application/json" ||
         (type.starts_with("application/") && type.ends_with("+json"));
}

}  // namespace

Service::Service(Store& store, Shell* shell) : store_(store), shell_(shell) {
  server_ = std::make_unique<httplib::Server>();
  auto& svr = *server_;
  svr.new_task_queue = [] { return new ThreadPerConnection(); };
  svr.set_socket_options([this](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listen_socket_ = sock;
  });
  svr.set_keep_alive_timeout(2);
  // Headers and body go out in separate writes; without this the body waits
  // for the client's delayed acknowledgement (about 40 ms on every answer).
  svr.set_tcp_nodelay(true);
  svr.set_payload_max_length(std::size_t{256} << 20);

  // Only requests naming this service may reach it: a page on another origin
  // that rebinds a host name to 127.0.0.1 still sends its own Host header.
  svr.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    const std::string host = req.get_header_value("Host");
    const std::string port = std::to_string(port_);
    if (host != "127.0.0.1:" + port && host != "localhost:" + port) {
      error_page(res, 403);
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  auto dispatch = [this](const httplib::Request& req, httplib::Response& res) {
    if (req.path.starts_with("/static/")) {
      auto file = req.method == "GET" || req.method == "HEAD"
                      ? static_file(store_.data_folder() / "static", req.path.substr(8))
                      : std::nullopt;
      if (file) {
        std::ifstream in(*file, std::ios::binary);
        std::ostringstream buf;
        buf << in.rdbuf();
        if (in)
          res.set_content(buf.str(), content_type_for(*file));
        else
          error_page(res, 404);
      } else {
        error_page(res, req.method == "GET" || req.method == "HEAD" ? 404 : 405);
      }
      return;
    }
    const Route* route = nullptr;
    bool path_known = false;
    for (const Route& r : route_table()) {
      if (r.path != req.path) continue;
      path_known = true;
      if (r.method == req.method || (r.method == "GET" && req.method == "HEAD")) route = &r;
    }
    if (!route) return error_page(res, path_known ? 405 : 404);

    Body body;
    if (route->body != BodyRule::None) {
      if (!declared_json(req.get_header_value("Content-Type"))) return error_page(res, 415);
      auto parsed = parse_json(req.body);
      if (!parsed) return error_page(res, 400);
      if (route->body == BodyRule::Lenient && !counts_as_true(*parsed)) parsed = json::object();
      body = Body(std::move(*parsed));
    }

    try {
      Operation op(store_, shell_, std::move(body));
      auto run = [&] {
        Answer a = route->handler(op);
        if (a.write && route->doc == DocUse::Changes) store_.save_data(op.document_to_write());
        res.status = a.status;
        // Moved, not copied: an answer can be as large as the document.
        res.body =
            a.content_type.empty() ? write_answer_form(a.value, a.size_hint) : std::move(a.text);
        res.set_header("Content-Type",
                       a.content_type.empty() ? "application/json" : a.content_type);
      };
      if (route->doc == DocUse::None) {
        run();
      } else {
        // Held until the answer is built: it may show the working document.
        std::lock_guard<std::mutex> hold(store_.lock());
        struct Release {
          Operation& op;
          ~Release() { op.release_document(); }
        } release{op};
        run();
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "Error on %s %s: %s\n", req.method.c_str(), req.path.c_str(), e.what());
      error_page(res, 500);
    }
  };
  // Every method reaches the dispatcher, which alone tells 404 from 405.
  httplib::Server::Handler handler = dispatch;
  svr.Get(".*", handler);
  svr.Post(".*", handler);
  svr.Put(".*", handler);
  svr.Patch(".*", handler);
  svr.Delete(".*", handler);
  svr.Options(".*", handler);

  // Failures the dispatcher did not catch still get the generic page, never
  // their message in a header.
  svr.set_exception_handler(
      [](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
        std::fprintf(stderr, "Error on %s %s\n", req.method.c_str(), req.path.c_str());
        error_page(res, 500);
      });
  // Errors the library itself answers (a malformed request, say) get the same page.
  svr.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        error_page(res, res.status);
        return httplib::Server::HandlerResponse::Handled;
      }));
}

Service::~Service() = default;

bool Service::bind(int port, std::string& error) {
  bool ok;
  if (port == 0) {
    int got = server_->bind_to_any_port("127.0.0.1");
    ok = got > 0;
    if (ok) port_ = got;
  } else {
    ok = server_->bind_to_port("127.0.0.1", port);
    if (ok) port_ = port;
  }
  // The library listens with a backlog of 5; a burst of connections would then
  // wait for SYN retries. Listening again raises the backlog.
  if (ok && listen_socket_ >= 0) ::listen(listen_socket_, SOMAXCONN);
  if (!ok)
    error = "cannot listen on 127.0.0.1:" + std::to_string(port) + " (is another copy running?)";
  return ok;
}

void Service::run() {
  server_->listen_after_bind();
}

void Service::stop() {
  server_->stop();
}
