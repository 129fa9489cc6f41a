/*
 * Sends HTTP/1.1 requests over a loopback TCP socket and reads the answers with Beast's response
 * parser under a deadline. request_bytes builds the request text, Connection opens the socket with
 * a bounded connect and writes it, and read_reply feeds received bytes into the parser until it
 * reports a whole message. Bytes received but not yet parsed wait in pending_, which readable()
 * fills and read_reply drains before it receives more, so peeking never loses data, while
 * closed_by_server discards them. http_request chains these steps for one request on a connection
 * of its own.
 */
#include "support/http_client.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http.hpp>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace http = boost::beast::http;
using Clock = std::chrono::steady_clock;

namespace {

// Splits fractional seconds into whole seconds and microseconds, e.g. 2.5 gives tv_sec 2 and
// tv_usec 500000.
timeval to_timeval(double seconds) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(seconds);
  tv.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(tv.tv_sec)) * 1e6);
  return tv;
}

// poll takes a negative time-out as "wait forever", so a deadline already passed is clamped to 0,
// which polls once without waiting.
int remaining_ms(Clock::time_point end) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until fd is readable or end passes; false on time-out.
bool wait_readable(int fd, Clock::time_point end) {
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    int r = ::poll(&p, 1, remaining_ms(end));
    if (r > 0) return true;
    if (r == 0) return false;
    // An interrupted poll is retried with the time left recomputed; any other error ends the wait
    // the way a time-out does.
    if (errno != EINTR) return false;
  }
}

}  // namespace

std::string HttpReply::header(std::string_view name) const {
  // Field names are matched without regard to case, as HTTP treats them; when a name repeats, the
  // first value wins.
  for (const auto& [n, v] : headers)
    if (boost::beast::iequals(n, name)) return v;
  return "";
}

std::string request_bytes(std::string_view method, std::string_view target, const Headers& headers,
                          std::string_view body) {
  std::string out;
  out.append(method).append(" ").append(target).append(" HTTP/1.1\r\n");
  for (const auto& [name, value] : headers) out.append(name).append(": ").append(value) += "\r\n";
  // Only a bodiless GET or HEAD goes without Content-Length; any other method gets one even for an
  // empty body ("Content-Length: 0"), so the server does not wait for a body. Headers from the
  // caller are written unchanged and unchecked.
  if (!body.empty() || (method != "GET" && method != "HEAD"))
    out.append("Content-Length: ").append(std::to_string(body.size())) += "\r\n";
  out.append("\r\n").append(body);
  return out;
}

Connection::Connection(int port, double connect_seconds) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // Linux bounds a blocking connect by the send time-out.
  timeval tv = to_timeval(connect_seconds);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On failure fd_ stays -1, so is_open() is false and send, readable and read_reply all return
  // early.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return;
  }
  // Once connected, a send that makes no progress for 30 seconds fails; this is the bound that
  // send() promises.
  tv = to_timeval(30);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  fd_ = fd;
}

Connection::~Connection() {
  if (fd_ >= 0) ::close(fd_);
}

bool Connection::send(std::string_view bytes) {
  while (fd_ >= 0 && !bytes.empty()) {
    // MSG_NOSIGNAL makes a write to a connection the peer has closed return an error instead of
    // raising SIGPIPE, which would end the test process.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // Zero or an error, including the one the send time-out raises, ends the send as failed with
    // the rest unsent.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return fd_ >= 0;
}

bool Connection::readable(double seconds) {
  if (!pending_.empty()) return true;
  if (fd_ < 0) return false;
  auto end = Clock::now() +
             std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  if (!wait_readable(fd_, end)) return false;
  char buf[65536];
  // A single recv; whatever arrives is kept in pending_ for read_reply. A return of 0 (peer
  // closed) also reports true.
  ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
  if (n > 0) pending_.append(buf, static_cast<std::size_t>(n));
  return true;  // data, or the end of the connection
}

HttpReply Connection::read_reply(double seconds, bool head) {
  HttpReply reply;
  if (fd_ < 0) {
    reply.error = "not connected";
    return reply;
  }
  auto end = Clock::now() +
             std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  http::response_parser<http::string_body> parser;
  // Lifting Beast's default body limit lets large answers parse. skip(head) tells the parser that
  // a HEAD answer has no body even though its Content-Length says otherwise.
  parser.body_limit(boost::none);
  parser.skip(head);
  boost::beast::error_code ec;
  for (;;) {
    // put returns the number of bytes it consumed, and only those are erased, so bytes beyond this
    // answer, such as the start of a pipelined next one, stay for the next call.
    while (!pending_.empty() && !parser.is_done()) {
      std::size_t used = parser.put(boost::asio::buffer(pending_), ec);
      pending_.erase(0, used);
      // need_more is not a failure: the parser has taken all it can and wants more bytes from the
      // socket.
      if (ec == http::error::need_more) {
        ec = {};
        break;
      }
      if (ec) {
        reply.error = "malformed answer: " + ec.message();
        return reply;
      }
    }
    if (parser.is_done()) break;
    if (!wait_readable(fd_, end)) {
      reply.error = "no answer in time";
      return reply;
    }
    char buf[65536];
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    // An interrupted recv is retried against the same deadline.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Without this check the parser takes a connection closed before any
      // byte for a complete answer (status 200).
      if (n == 0 && parser.got_some()) parser.put_eof(ec);
      // The reply counts as whole only if the parser had bytes, finished and accepted the end of
      // stream; otherwise the error names either the close or the recv errno.
      if (parser.got_some() && parser.is_done() && !ec) break;
      reply.error = n == 0 ? "connection closed" : std::string("recv: ") + std::strerror(errno);
      return reply;
    }
    pending_.append(buf, static_cast<std::size_t>(n));
  }
  auto& msg = parser.get();
  reply.status = static_cast<int>(msg.result_int());
  reply.reason = std::string(msg.reason());
  // Headers are copied in the order received, duplicates included.
  for (const auto& field : msg)
    reply.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  reply.body = std::move(msg.body());
  return reply;
}

bool Connection::closed_by_server(double seconds) {
  if (fd_ < 0) return true;
  auto end = Clock::now() +
             std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  pending_.clear();
  // Bytes that arrive do not end the wait; they are dropped, and only a return of 0 or an error
  // counts as the server closing.
  for (;;) {
    if (!wait_readable(fd_, end)) return false;
    char buf[65536];
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
  }
}

HttpReply http_request(int port, std::string_view method, std::string_view target,
                       const Headers& headers, std::string_view body, double seconds,
                       double connect_seconds) {
  Connection c(port, connect_seconds);
  if (!c.is_open()) {
    HttpReply r;
    r.error = "cannot connect";
    return r;
  }
  c.send(request_bytes(method, target, headers, body));
  // The method decides whether the parser skips the body.
  return c.read_reply(seconds, method == "HEAD");
}
