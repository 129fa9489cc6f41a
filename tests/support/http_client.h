// A small HTTP/1.1 client for tests over a plain loopback socket: whole
// requests or any bytes go out, answers are read with Beast's parser and a
// deadline, so a test can also send what no ordinary client would.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpReply {
  int status = 0;      // 0 when no answer arrived
  std::string reason;  // the status line's reason phrase
  std::string error;   // why, when none arrived
  Headers headers;
  std::string body;
  std::string header(std::string_view name) const;  // the first value, "" when absent
};

// The bytes of one request: the request line, headers as given, and a
// Content-Length when there is a body or the method usually carries one.
std::string request_bytes(std::string_view method, std::string_view target, const Headers& headers,
                          std::string_view body = "");

// One connection to 127.0.0.1:port.
class Connection {
 public:
  explicit Connection(int port, double connect_seconds = 5);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // Sends all of bytes; false when the connection broke or took nothing for
  // 30 seconds.
  bool send(std::string_view bytes);
  // Reads the next answer (a 100 Continue counts as one). For a HEAD request,
  // head tells that no body follows.
  HttpReply read_reply(double seconds = 30, bool head = false);
  // Whether the server ends the connection within seconds; what arrives
  // before is dropped.
  bool closed_by_server(double seconds);
  // Whether anything arrives within seconds (it is kept for read_reply).
  bool readable(double seconds);

 private:
  int fd_ = -1;
  std::string pending_;  // received, not yet read as an answer
};

// One request on a connection of its own.
HttpReply http_request(int port, std::string_view method, std::string_view target,
                       const Headers& headers, std::string_view body = "", double seconds = 30,
                       double connect_seconds = 5);
