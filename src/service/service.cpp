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

#include "service/dispatch.h"

namespace {

void set_error(httplib::Response& res, int status) {
  OutgoingAnswer page = error_page(status);
  res.status = status;
  res.set_content(page.body, page.content_type);
}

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

}  // namespace

Service::Service(Store& store, const RouteTable& routes) : store_(store), routes_(routes) {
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

  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    IncomingRequest in;
    in.method = req.method;
    in.target = req.path;
    std::string host = req.get_header_value("Host"), origin = req.get_header_value("Origin"),
                type = req.get_header_value("Content-Type");
    in.host = host;
    in.has_origin = req.has_header("Origin");
    in.origin = origin;
    in.content_type = type;
    in.body = req.body;
    OutgoingAnswer out = dispatch(store_, routes_, port_, in);
    res.status = out.status;
    res.body = std::move(out.body);
    res.set_header("Content-Type", out.content_type);
  };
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
        set_error(res, 500);
      });
  // Errors the library itself answers (a malformed request, say) get the same page.
  svr.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        set_error(res, res.status);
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
