// How the service uses its threads, and why.
//
// Reading a request is asynchronous, on the one thread that calls run(): a
// client that sends slowly, or not at all, costs a socket and a few kilobytes,
// never a thread, and its deadline cuts it off. A request that has arrived
// whole runs on a worker thread of its own (WorkerPool starts one whenever none
// is idle), so requests on different connections run at the same time and a
// long operation holds back nobody else; each connection has at most one
// request running, so the connection cap also caps the threads. The answer is
// written asynchronously again. A thread per connection would let every slow
// client hold a thread, and with the connections capped a few hundred slow
// clients would lock everyone else out.
#include "service/service.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <deque>
#include <list>
#include <optional>
#include <utility>

#include "service/answer_budget.h"
#include "service/dispatch.h"
#include "service/workers.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using HttpAnswer = http::response<http::string_body>;

namespace {

class Session;

// Read sizes: the buffer holds at most one header and one read beyond it;
// bodies go on into the request. A large body (one of the few let in at once)
// is read in pieces as large as the transport reads at all.
constexpr std::size_t READ_CHUNK = 16 * 1024;
constexpr std::size_t LARGE_READ_CHUNK = 64 * 1024;
constexpr std::size_t BUFFER_KEPT = 64 * 1024;

void set_cloexec(int fd) {
  // A restarted copy or a helper process must not inherit the listening socket.
  ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

// Descriptors left for files, the window and the system besides connections.
constexpr std::size_t SPARE_DESCRIPTORS = 64;

std::size_t connection_cap(std::size_t wanted) {
  rlimit lim{};
  if (::getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return wanted;
  std::size_t room = lim.rlim_cur > SPARE_DESCRIPTORS + 1 ? lim.rlim_cur - SPARE_DESCRIPTORS : 1;
  return std::max<std::size_t>(1, std::min(wanted, room));
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Refusals decided from the header alone, or 0. The parser accepts some
// framing that other software reads differently ("12, 12", a repeated
// Content-Length, a transfer coding other than chunked, which it would take
// for no body at all); a body that a proxy or a second reader could split
// elsewhere is refused.
int header_refusal(const http::request_header<>& h) {
  if (h.count(http::field::content_length) > 1 || h.count(http::field::transfer_encoding) > 1 ||
      h.count(http::field::host) > 1 || h.count(http::field::origin) > 1)
    return 400;
  auto length = h.find(http::field::content_length);
  if (length != h.end() && !all_digits(length->value())) return 400;
  auto coding = h.find(http::field::transfer_encoding);
  if (coding != h.end() && !beast::iequals(coding->value(), "chunked")) return 400;
  // Nothing is decompressed: a small compressed body can stand for a huge one.
  if (h.find(http::field::content_encoding) != h.end()) return 415;
  return 0;
}

HttpAnswer make_answer(OutgoingAnswer out, unsigned version, bool keep_alive, bool head) {
  HttpAnswer res{static_cast<http::status>(out.status), version};
  res.set(http::field::content_type, out.content_type);
  if (out.no_store) res.set(http::field::cache_control, "no-store");
  res.keep_alive(keep_alive);
  std::size_t size = out.body.size();
  if (!head) res.body() = std::move(out.body);
  res.content_length(size);  // a HEAD answer tells the size of what GET would send
  return res;
}

}  // namespace

// Everything that lives on the I/O thread: the acceptor, the open sessions,
// the large-body permits. Members are touched only from that thread, apart
// from the io_context itself and the worker pool.
class Service::Impl {
 public:
  Impl(Store& store, const RouteTable& routes, ServiceLimits limits)
      : store(store),
        routes(routes),
        limits(limits),
        cap(connection_cap(limits.max_connections)),
        large_free(std::max(1, limits.large_bodies_at_once)),
        budget(limits.answer_budget, limits.write_timeout) {
    // A request waiting for room asks the I/O thread to make some.
    budget.on_wait = [this] { asio::post(io, [this] { relieve(); }); };
  }
  ~Impl() {
    stopping = true;
    budget.close();
    io.stop();
    workers.stop();
  }

  void accept_next();
  void on_accept(beast::error_code ec, tcp::socket socket);
  void make_room();

  // Sessions report where they are: waiting for a request, or running one.
  void session_opened() { ++open; }
  void session_closed(Session& s);
  void mark_reading(Session& s);
  void mark_running(Session& s);

  // Answers held for their clients, longest held first.
  void start_holding(Session& s);
  void stop_holding(Session& s, std::size_t bytes);
  void relieve();

  bool take_permit();
  void queue_for_permit(const std::shared_ptr<Session>& s) { permit_queue.push_back(s); }
  void release_permit();

  Store& store;
  const RouteTable& routes;
  const ServiceLimits limits;
  const std::size_t cap;
  int port = 0;

  std::size_t open = 0;
  // Sessions waiting for (part of) a request, longest waiting first: when a
  // new connection finds every place taken, the first of these gives way.
  // Slow clients thus cannot lock out a quick one, whatever their number.
  std::list<Session*> reading;
  bool accepting = false;
  bool stopping = false;
  int large_free;
  std::deque<std::weak_ptr<Session>> permit_queue;

  AnswerBudget budget;
  std::list<Session*> holding;
  // The most held since the allocator last gave memory back.
  std::size_t held_peak = 0;

  WorkerPool workers;
  // Declared after what sessions touch when they end: destroying the
  // io_context destroys the sessions that its queued handlers still hold.
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  asio::steady_timer accept_retry{io};
  asio::steady_timer relieve_timer{io};
};

namespace {

// One connection: reads requests one after another (pipelined ones in order),
// hands each to a worker thread and writes its answer.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Service::Impl& server, tcp::socket socket)
      : server_(server),
        limits_(server.limits),
        stream_(std::move(socket)),
        buffer_(limits_.header_limit + READ_CHUNK),
        permit_timer_(stream_.get_executor()) {
    server_.session_opened();
  }
  ~Session() {
    if (holds_permit_) server_.release_permit();
    release_held();
    server_.session_closed(*this);
  }

  void start() { read_next(true); }

  // Closes the connection now; whatever it waits for ends.
  void shut() {
    waiting_permit_ = false;
    permit_timer_.cancel();
    stream_.close();
  }

  bool waiting_permit() const { return waiting_permit_; }
  void grant_permit() {
    waiting_permit_ = false;
    holds_permit_ = true;
    permit_timer_.cancel();
  }

  // The session's place in Impl::reading, when it is there.
  std::optional<std::list<Session*>::iterator> reading_place;
  // Its place in Impl::holding while its answer counts in the budget, and since when.
  std::optional<std::list<Session*>::iterator> holding_place;
  Clock::time_point holding_since;

 private:
  void read_next(bool first);
  void read_header();
  void on_header(beast::error_code ec);
  void wait_for_permit();
  void start_body();
  void read_body();
  void run_request();
  HttpAnswer answer_request();
  void on_answer(HttpAnswer answer);
  void write_answer();
  void release_held();
  void fail(beast::error_code ec);
  void refuse(int status);
  void linger();
  void drain();

  Service::Impl& server_;
  const ServiceLimits& limits_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  HttpAnswer answer_;
  bool keep_alive_ = false;
  Clock::time_point request_deadline_;
  asio::steady_timer permit_timer_;
  bool waiting_permit_ = false;
  bool holds_permit_ = false;
  // The answer's bytes counted in the budget (set by the worker, then the I/O thread's).
  std::size_t held_ = 0;
};

void Session::read_next(bool first) {
  server_.mark_reading(*this);
  parser_.emplace();
  parser_->header_limit(limits_.header_limit);
  parser_->body_limit(limits_.body_limit);
  if (first || buffer_.size() > 0) return read_header();
  // Between requests: wait for the next one's first byte, for a short while.
  stream_.expires_after(limits_.idle_timeout);
  stream_.async_read_some(buffer_.prepare(READ_CHUNK),
                          [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                            if (ec) return self->stream_.close();
                            self->buffer_.commit(n);
                            self->read_header();
                          });
}

void Session::read_header() {
  request_deadline_ = Clock::now() + limits_.request_timeout;
  stream_.expires_after(std::min<Clock::duration>(limits_.header_timeout, limits_.request_timeout));
  http::async_read_header(
      stream_, buffer_, *parser_,
      [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_header(ec); });
}

void Session::on_header(beast::error_code ec) {
  if (ec) return fail(ec);
  const auto& req = parser_->get();
  if (int status = header_refusal(req)) return refuse(status);
  keep_alive_ = req.keep_alive();
  if (parser_->is_done()) return run_request();
  bool large = parser_->chunked() || parser_->content_length().value_or(0) > limits_.large_body;
  if (large && !server_.take_permit()) return wait_for_permit();
  holds_permit_ = large;
  start_body();
}

void Session::wait_for_permit() {
  waiting_permit_ = true;
  server_.queue_for_permit(shared_from_this());
  // The wait counts against the request's deadline like slow sending would.
  permit_timer_.expires_at(request_deadline_);
  permit_timer_.async_wait([self = shared_from_this()](beast::error_code) {
    if (self->holds_permit_) return self->start_body();
    self->waiting_permit_ = false;
    self->stream_.close();
  });
}

void Session::start_body() {
  stream_.expires_at(request_deadline_);
  // Left to grow on its own, the buffer would take the body in 512-byte reads.
  buffer_.reserve(std::min(buffer_.max_size(), holds_permit_ ? LARGE_READ_CHUNK : READ_CHUNK));
  if (!beast::iequals(parser_->get()[http::field::expect], "100-continue")) return read_body();
  static constexpr std::string_view CONTINUE = "HTTP/1.1 100 Continue\r\n\r\n";
  asio::async_write(stream_, asio::buffer(CONTINUE.data(), CONTINUE.size()),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                      if (ec) return self->stream_.close();
                      self->read_body();
                    });
}

void Session::read_body() {
  http::async_read(stream_, buffer_, *parser_,
                   [self = shared_from_this()](beast::error_code ec, std::size_t) {
                     if (ec) return self->fail(ec);
                     self->run_request();
                   });
}

void Session::run_request() {
  server_.mark_running(*this);
  stream_.expires_never();
  // Until the answer is posted back, only the worker touches the request.
  auto job = [self = shared_from_this()]() mutable {
    HttpAnswer answer;
    try {
      answer = self->answer_request();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "velmora: cannot answer a request: %s\n", e.what());
      answer = make_answer(error_page(500), 11, false, false);
    }
    // The reference moves along, so the session always ends on the I/O thread.
    auto executor = self->stream_.get_executor();
    asio::post(executor, [self = std::move(self), answer = std::move(answer)]() mutable {
      self->on_answer(std::move(answer));
    });
  };
  if (!server_.workers.submit(std::move(job))) refuse(503);
}

HttpAnswer Session::answer_request() {
  auto& req = parser_->get();
  IncomingRequest in;
  in.method = req.method_string();
  in.target = req.target();
  in.host = req[http::field::host];
  auto origin = req.find(http::field::origin);
  in.has_origin = origin != req.end();
  if (in.has_origin) in.origin = origin->value();
  in.content_type = req[http::field::content_type];
  in.body = req.body();
  OutgoingAnswer out = dispatch(server_.store, server_.routes, server_.port, in, &server_.budget);
  held_ = out.held;
  std::string().swap(req.body());  // a large body's memory goes back now
  bool head = req.method() == http::verb::head;
  if (head) {
    // The body is not sent, so nothing of it is held.
    server_.budget.release(held_);
    held_ = 0;
  }
  return make_answer(std::move(out), req.version(), keep_alive_, head);
}

void Session::on_answer(HttpAnswer answer) {
  parser_.reset();
  if (holds_permit_) {
    holds_permit_ = false;
    server_.release_permit();
  }
  // A burst of pipelined requests may have grown the buffer; it is not kept.
  if (buffer_.capacity() > BUFFER_KEPT) buffer_.shrink_to_fit();
  answer_ = std::move(answer);
  if (held_ > 0) server_.start_holding(*this);
  write_answer();
}

void Session::write_answer() {
  stream_.expires_after(limits_.write_timeout);
  http::async_write(stream_, answer_,
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                      bool keep = self->answer_.keep_alive();
                      self->answer_ = {};  // an answer can be as large as the document
                      self->release_held();
                      if (ec) return self->stream_.close();
                      if (!keep) return self->linger();
                      self->read_next(false);
                    });
}

void Session::release_held() {
  if (held_ == 0) return;
  std::size_t bytes = std::exchange(held_, 0);
  server_.stop_holding(*this, bytes);
}

void Session::fail(beast::error_code ec) {
  if (ec == http::error::header_limit || ec == http::error::buffer_overflow) return refuse(431);
  if (ec == http::error::body_limit) return refuse(413);
  // A malformed request gets an answer; a client that left or was too slow
  // gets none.
  bool malformed = ec.category() == http::make_error_code(http::error::bad_method).category() &&
                   ec != http::error::end_of_stream && ec != http::error::partial_message &&
                   ec != http::error::short_read;
  if (malformed) return refuse(400);
  stream_.close();
}

void Session::refuse(int status) {
  parser_.reset();
  if (holds_permit_) {
    holds_permit_ = false;
    server_.release_permit();
  }
  // What the client sends next cannot be told apart from this request's
  // rest, so the connection ends after the answer.
  answer_ = make_answer(error_page(status), 11, false, false);
  write_answer();
}

// Closing a socket with unread input resets the connection, and the client may
// lose the answer; so the sending side is closed first and what still arrives
// is read and dropped, for a short while.
void Session::linger() {
  server_.mark_reading(*this);
  beast::error_code ignored;
  stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
  stream_.expires_after(std::min<Clock::duration>(limits_.idle_timeout, std::chrono::seconds(2)));
  drain();
}

void Session::drain() {
  buffer_.clear();
  stream_.async_read_some(buffer_.prepare(READ_CHUNK),
                          [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            if (ec) return self->stream_.close();
                            self->drain();
                          });
}

}  // namespace

void Service::Impl::accept_next() {
  if (stopping || accepting || !acceptor.is_open()) return;
  accepting = true;
  if (open < cap) {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
      accepting = false;
      on_accept(ec, std::move(socket));
    });
    return;
  }
  // Every place is taken: room is made only once someone is waiting.
  acceptor.async_wait(tcp::acceptor::wait_read, [this](beast::error_code ec) {
    accepting = false;
    if (ec) return on_accept(ec, tcp::socket(io));
    make_room();
  });
}

void Service::Impl::on_accept(beast::error_code ec, tcp::socket socket) {
  if (stopping || ec == asio::error::operation_aborted) return;
  if (ec) {
    // Out of descriptors or memory for a moment: try again shortly, quietly,
    // since a flood would otherwise flood the error output too.
    accept_retry.expires_after(std::chrono::milliseconds(50));
    accept_retry.async_wait([this](beast::error_code e) {
      if (!e) accept_next();
    });
    return;
  }
  if (socket.is_open()) {
    set_cloexec(socket.native_handle());
    beast::error_code ignored;
    // Headers and body may go out in separate writes; without this the body
    // waits for the client's delayed acknowledgement.
    socket.set_option(tcp::no_delay(true), ignored);
    std::make_shared<Session>(*this, std::move(socket))->start();
  }
  accept_next();
}

void Service::Impl::make_room() {
  if (open < cap) return accept_next();
  // When every connection is running a request, the newcomer waits in the
  // backlog until one of them reads again or ends.
  if (reading.empty()) return;
  Session* oldest = reading.front();
  reading.pop_front();
  oldest->reading_place.reset();
  oldest->shut();  // its end calls session_closed, which accepts again
}

void Service::Impl::session_closed(Session& s) {
  if (s.reading_place) reading.erase(*s.reading_place);
  --open;
  accept_next();
}

void Service::Impl::mark_reading(Session& s) {
  if (s.reading_place) reading.erase(*s.reading_place);
  s.reading_place = reading.insert(reading.end(), &s);
  // A newcomer held back because every connection was busy may now take its place.
  if (open >= cap) accept_next();
}

void Service::Impl::mark_running(Session& s) {
  if (!s.reading_place) return;
  reading.erase(*s.reading_place);
  s.reading_place.reset();
}

void Service::Impl::start_holding(Session& s) {
  s.holding_since = Clock::now();
  s.holding_place = holding.insert(holding.end(), &s);
  held_peak = std::max(held_peak, budget.held());
}

void Service::Impl::stop_holding(Session& s, std::size_t bytes) {
  if (s.holding_place) {
    holding.erase(*s.holding_place);
    s.holding_place.reset();
  }
  budget.release(bytes);
  // A waiting request takes the room made; one that still finds none asks again.
  if (budget.wanted()) return;
  // After a crowd of large answers the allocator keeps their pages; they go
  // back once all are gone. Not after every answer: the next one of a single
  // client reuses those pages and is built faster.
  if (holding.empty() && held_peak >= limits.answer_budget / 2) {
    held_peak = 0;
    malloc_trim(0);
  }
}

// Someone waits for room: the answer held longest gives way once it has been
// held for the grace time. A client that reads takes its answer well within
// it; one that does not would hold it until its write deadline.
void Service::Impl::relieve() {
  if (stopping || holding.empty() || !budget.wanted()) return;
  Session* oldest = holding.front();
  Clock::time_point due = oldest->holding_since + limits.held_answer_grace;
  if (Clock::now() >= due) {
    holding.pop_front();
    oldest->holding_place.reset();
    oldest->shut();  // its write ends, which gives its bytes back
    return;
  }
  relieve_timer.expires_at(due);
  relieve_timer.async_wait([this](beast::error_code ec) {
    if (!ec) relieve();
  });
}

bool Service::Impl::take_permit() {
  if (large_free == 0) return false;
  --large_free;
  return true;
}

void Service::Impl::release_permit() {
  if (stopping) return;
  while (!permit_queue.empty()) {
    std::shared_ptr<Session> next = permit_queue.front().lock();
    permit_queue.pop_front();
    if (next && next->waiting_permit()) return next->grant_permit();
  }
  ++large_free;
}

Service::Service(Store& store, const RouteTable& routes, ServiceLimits limits)
    : impl_(std::make_unique<Impl>(store, routes, limits)) {}

Service::~Service() = default;

bool Service::bind(int port, std::string& error) {
  tcp::acceptor& a = impl_->acceptor;
  beast::error_code ec, ignored;
  if (a.is_open()) a.close(ignored);
  tcp::endpoint at(asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port));
  a.open(at.protocol(), ec);
  if (!ec) {
    set_cloexec(a.native_handle());
    // SO_REUSEADDR only, so that a port in TIME_WAIT can be taken again; never
    // SO_REUSEPORT, which would let a second copy share the port.
    a.set_option(asio::socket_base::reuse_address(true), ec);
  }
  if (!ec) a.bind(at, ec);
  // A burst of connections waits in the backlog instead of retrying its SYN.
  if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    a.close(ignored);
    error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + ec.message() +
            " (is another copy running?)";
    return false;
  }
  impl_->port = a.local_endpoint(ignored).port();
  return true;
}

int Service::port() const {
  return impl_->port;
}

void Service::run() {
  asio::post(impl_->io, [this] { impl_->accept_next(); });
  // A handler that throws must not end the process (and the window with it):
  // the exception leaves run(), which is entered again; what that handler was
  // doing is lost, everything else goes on.
  for (;;) {
    try {
      impl_->io.run();
      break;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "velmora: an I/O handler failed, serving goes on: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "velmora: an I/O handler failed, serving goes on\n");
    }
  }
  impl_->stopping = true;
  impl_->budget.close();
  impl_->workers.stop();
}

void Service::post(std::function<void()> task) {
  asio::post(impl_->io, std::move(task));
}

void Service::stop() {
  impl_->io.stop();
}
