// The local HTTP service: request and answer conventions over the route table.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "service/route.h"
#include "store/store.h"

// How much of the process one client can hold. The defaults are the product's;
// tests shorten the deadlines.
struct ServiceLimits {
  // A new connection's first request must have sent its headers by then.
  std::chrono::milliseconds header_timeout = std::chrono::seconds(10);
  // Every request must have arrived whole, body included, by then.
  std::chrono::milliseconds request_timeout = std::chrono::seconds(60);
  // A kept-alive connection with no next request is closed after this; once
  // that request's first byte is in, its headers have header_timeout.
  std::chrono::milliseconds idle_timeout = std::chrono::seconds(5);
  // One answer must have been taken by the client by then.
  std::chrono::milliseconds write_timeout = std::chrono::seconds(60);
  // Open connections; also bounded by the process's descriptor limit.
  std::size_t max_connections = 256;
  std::uint32_t header_limit = 64 * 1024;  // request line and header fields
  std::uint64_t body_limit = std::uint64_t{64} << 20;
  // Bodies larger than this, and chunked ones, are read and parsed only
  // while holding one of large_bodies_at_once permits.
  std::uint64_t large_body = std::uint64_t{1} << 20;
  int large_bodies_at_once = 2;
  // Answers built but not yet taken by their clients, in bytes, all together.
  // When they come to this, a request that uses the document waits until one
  // is taken or dropped (503 after write_timeout); meanwhile an answer held
  // for longer than held_answer_grace is dropped, oldest first, with its
  // connection, so that a client that reads is answered soon.
  std::size_t answer_budget = std::size_t{192} << 20;
  std::chrono::milliseconds held_answer_grace = std::chrono::seconds(2);
};

class Service {
 public:
  // routes must outlive the service.
  Service(Store& store, const RouteTable& routes, ServiceLimits limits = {});
  ~Service();

  // Binds 127.0.0.1:port (0 picks a free port). A taken port fails: no
  // SO_REUSEPORT, so a second copy cannot share it. On failure, error says why.
  bool bind(int port, std::string& error);
  int port() const;

  // Serves until stop(); requests on different connections run at the same
  // time, each on a thread of its own.
  void run();
  // Runs task on the thread that serves, among the I/O handlers. Any thread.
  void post(std::function<void()> task);
  // Makes run() return once the requests already running have ended. Any thread.
  void stop();

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
