// The HTTP transport: framing, limits, deadlines and connections, seen from
// raw bytes on a socket.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "store/json_codec.h"
#include "support/http_client.h"
#include "support/test_service.h"

using namespace std::chrono_literals;

namespace {

const char* OK = "{\"ok\":true}\n";

// A request the way a client would write it, with this service's Host header
// and the given extra header lines ("Name: value\r\n" each).
std::string raw(const TestService& s, const std::string& head, const std::string& extra,
                const std::string& body = "") {
  return head + " HTTP/1.1\r\nHost: " + s.host() + "\r\n" + extra + "\r\n" + body;
}

HttpReply one_exchange(const TestService& s, const std::string& bytes) {
  Connection c(s.port());
  c.send(bytes);
  return c.read_reply(20);
}

// Sends bytes one at a time, gap apart; true when the service closes the
// connection before all are sent.
bool cut_off_while_trickling(Connection& c, const std::string& bytes,
                             std::chrono::milliseconds gap) {
  for (char b : bytes) {
    if (!c.send(std::string(1, b))) return true;
    if (c.closed_by_server(std::chrono::duration<double>(gap).count())) return true;
  }
  return false;
}

std::size_t entries(const char* dir) {
  std::size_t n = 0;
  if (DIR* d = opendir(dir)) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

class Framing : public ::testing::Test {
 protected:
  void SetUp() override {
    s.write_doc(J(R"({"goals": []})"));
    before = *s.raw();
  }
  TestService s;
  std::string before;
};

TEST_F(Framing, AmbiguousOrRefusedFramingIsAnsweredAndNothingIsWritten) {
  const std::string goal = R"({"name":"x"})";  // 12 bytes; a goal if it got through
  const std::string json = "Content-Type: application/json\r\n";
  const std::tuple<const char*, std::string, int> cases[] = {
      {"compressed body", json + "Content-Encoding: gzip\r\nContent-Length: 12\r\n", 415},
      {"any coding", json + "Content-Encoding: identity\r\nContent-Length: 12\r\n", 415},
      {"length list", json + "Content-Length: 12, 12\r\n", 400},
      {"two lengths", json + "Content-Length: 12\r\nContent-Length: 12\r\n", 400},
      {"signed length", json + "Content-Length: +12\r\n", 400},
      {"negative length", json + "Content-Length: -12\r\n", 400},
      {"hex length", json + "Content-Length: 0xc\r\n", 400},
      {"space before colon", json + "Transfer-Encoding : chunked\r\n", 400},
      {"coding before chunked", json + "Transfer-Encoding: gzip, chunked\r\n", 400},
      {"coding without chunked", json + "Transfer-Encoding: gzip\r\n", 400},
      {"chunked and a length", json + "Transfer-Encoding: chunked\r\nContent-Length: 12\r\n", 400},
      {"two hosts", json + "Host: 127.0.0.1:1\r\nContent-Length: 12\r\n", 400},
      {"length past the cap", json + "Content-Length: 67108865\r\n", 413},
      {"one huge header", json + "X-Big: " + std::string(100000, 'a') + "\r\n", 431},
  };
  for (const auto& [name, extra, status] : cases) {
    HttpReply r = one_exchange(s, raw(s, "POST /api/goal/add", extra, goal));
    EXPECT_EQ(r.status, status) << name << " " << r.error;
    EXPECT_EQ(r.header("Content-Type").rfind("text/html", 0), 0u) << name;
    // The page's title says what the status line says.
    std::string title = std::to_string(status) + " " + r.reason;
    EXPECT_FALSE(r.reason.empty()) << name;
    EXPECT_NE(r.body.find("<title>" + title + "</title>"), std::string::npos) << name << r.body;
    EXPECT_EQ(r.header("Connection"), "close") << name;
  }
  EXPECT_EQ(one_exchange(s, "GE\x01T / HTTP/1.1\r\n\r\n").status, 400);
  EXPECT_EQ(*s.raw(), before);
  EXPECT_EQ(s.post("/api/heartbeat", "", "").body, OK);
}

TEST_F(Framing, HeaderLinesBeyondTheCapAre431) {
  Connection c(s.port());
  ASSERT_TRUE(c.send("POST /api/goal/add HTTP/1.1\r\nHost: " + s.host() + "\r\n"));
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += "X-A: b\r\n";
  // Three million lines, or fewer once the service has stopped reading.
  for (int i = 0; i < 3000 && c.send(lines); ++i) {
  }
  EXPECT_EQ(c.read_reply(20).status, 431);
  EXPECT_EQ(*s.raw(), before);
}

TEST_F(Framing, ChunkedBodiesCountAgainstTheCap) {
  Connection ok(s.port());
  ok.send(raw(s, "POST /api/goal/add",
              "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n",
              "5\r\n{\"nam\r\n7\r\ne\":\"c\"}\r\n0\r\n\r\n"));
  EXPECT_EQ(ok.read_reply(20).body, OK);
  EXPECT_EQ(s.doc().at("goals").at(0).at("name"), "c");

  Connection big(s.port());
  big.send(raw(s, "POST /api/heartbeat", "Transfer-Encoding: chunked\r\n"));
  const std::string chunk = "100000\r\n" + std::string(1 << 20, ' ') + "\r\n";
  for (int i = 0; i < 65 && big.send(chunk); ++i) {
  }
  big.send("0\r\n\r\n");
  EXPECT_EQ(big.read_reply(20).status, 413);
}

TEST_F(Framing, ARequestWithoutLengthOrChunksHasAnEmptyBodyAndIsAnsweredAtOnce) {
  // The service would wait a minute for a body; the client waits 20 seconds.
  Connection c(s.port());
  c.send(raw(s, "POST /api/goal/add", "Content-Type: application/json\r\n"));
  EXPECT_EQ(c.read_reply(20).status, 400);  // an empty body is no JSON
  c.send(raw(s, "POST /api/heartbeat", ""));
  EXPECT_EQ(c.read_reply(20).body, OK);
  EXPECT_EQ(*s.raw(), before);
}

TEST_F(Framing, PipelinedRequestsAreAllAnsweredInOrder) {
  Connection c(s.port());
  const std::string json = "Content-Type: application/json\r\nContent-Length: 13\r\n";
  c.send(raw(s, "POST /api/goal/add", json, R"({"name":"p1"})") + raw(s, "GET /api/meta", "") +
         raw(s, "HEAD /api/data", "") + raw(s, "POST /api/goal/add", json, R"({"name":"p2"})") +
         raw(s, "GET /api/data", ""));
  EXPECT_EQ(c.read_reply(20).body, OK);
  EXPECT_NE(c.read_reply(20).body.find("\"app_version\""), std::string::npos);
  HttpReply head = c.read_reply(20, true);
  EXPECT_EQ(head.status, 200);
  EXPECT_TRUE(head.body.empty());
  EXPECT_EQ(c.read_reply(20).body, OK);
  HttpReply data = c.read_reply(20);
  auto doc = parse_json(data.body);
  ASSERT_TRUE(doc) << data.body;
  EXPECT_EQ(doc->at("goals").at(0).at("name"), "p1");
  EXPECT_EQ(doc->at("goals").at(1).at("name"), "p2");
  // The HEAD answer named the size of the document as it was then, with one goal.
  EXPECT_LT(std::stoul(head.header("Content-Length")), data.body.size());

  // After a malformed request the earlier ones are still answered, and the
  // connection ends.
  Connection d(s.port());
  d.send(raw(s, "GET /api/meta", "") + raw(s, "POST /api/heartbeat", "Content-Length: 1, 1\r\n") +
         raw(s, "GET /api/meta", ""));
  EXPECT_EQ(d.read_reply(20).status, 200);
  EXPECT_EQ(d.read_reply(20).status, 400);
  EXPECT_TRUE(d.closed_by_server(20));
}

TEST_F(Framing, MethodsThePathDoesNotListAre405AndUnknownPaths404) {
  const std::tuple<const char*, const char*, int> cases[] = {
      {"TRACE", "/api/meta", 405},   {"FOO", "/api/data", 405},
      {"OPTIONS", "/api/save", 405}, {"PATCH", "/api/goal/add", 405},
      {"FOO", "/static/x.css", 405}, {"TRACE", "/api/nothing", 404},
      {"FOO", "/nothing", 404},
  };
  for (const auto& [method, path, status] : cases) {
    HttpReply r = one_exchange(s, raw(s, std::string(method) + " " + path, ""));
    EXPECT_EQ(r.status, status) << method << " " << path;
  }
  Connection c(s.port());
  c.send(raw(s, "HEAD /api/meta", "") + raw(s, "GET /api/meta", ""));
  HttpReply head = c.read_reply(20, true), get = c.read_reply(20);
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.header("Content-Type"), "application/json");
  EXPECT_EQ(head.header("Content-Length"), std::to_string(get.body.size()));
  EXPECT_EQ(*s.raw(), before);
}

TEST_F(Framing, AnswersOfTheHouseholdAreKeptInNoBrowserCache) {
  std::ofstream(s.folder() / "Data" / "static" / "app.css") << "body {}";
  std::ofstream(s.folder() / "Data" / "templates" / "index.html") << "<p>page</p>";
  const std::pair<const char*, const char*> cases[] = {
      {"GET /api/data", "no-store"},       {"GET /api/meta", "no-store"},
      {"POST /api/heartbeat", "no-store"}, {"GET /", "no-store"},
      {"GET /static/app.css", ""},
  };
  for (const auto& [request, cache] : cases) {
    HttpReply r = one_exchange(s, raw(s, request, ""));
    EXPECT_EQ(r.status, 200) << request;
    EXPECT_EQ(r.header("Cache-Control"), cache) << request;
  }
}

ServiceLimits short_deadlines() {
  ServiceLimits l;
  l.header_timeout = 1s;
  l.request_timeout = 2s;
  l.idle_timeout = 1s;
  return l;
}

TEST(Deadlines, SlowAndIdleClientsAreCutOff) {
  TestService s({}, short_deadlines());
  {
    Connection c(s.port());  // headers, a byte every tenth of a second
    EXPECT_TRUE(cut_off_while_trickling(c, raw(s, "GET /api/meta", std::string(200, 'x')), 100ms));
  }
  {
    Connection c(s.port());  // a body, likewise
    ASSERT_TRUE(c.send(raw(s, "POST /api/heartbeat", "Content-Length: 200\r\n")));
    EXPECT_TRUE(cut_off_while_trickling(c, std::string(200, ' '), 100ms));
  }
  {
    Connection c(s.port());  // nothing at all
    EXPECT_TRUE(c.closed_by_server(20));
  }
  {
    Connection c(s.port());  // kept alive after an answer, then silent
    c.send(raw(s, "GET /api/meta", ""));
    EXPECT_EQ(c.read_reply(20).status, 200);
    EXPECT_TRUE(c.closed_by_server(20));
  }
  EXPECT_EQ(s.post("/api/heartbeat", "", "").body, OK);
}

TEST(Deadlines, AKeptAliveConnectionGetsTheFullHeaderTimeOnceItsRequestBegins) {
  ServiceLimits l;
  l.idle_timeout = 1s;
  l.header_timeout = 20s;
  TestService s({}, l);
  Connection c(s.port());
  c.send(raw(s, "GET /api/meta", ""));
  ASSERT_EQ(c.read_reply(20).status, 200);
  // The next request's headers take longer than the idle time, in pieces.
  std::string next = raw(s, "GET /api/meta", "");
  c.send(next.substr(0, 5));
  for (std::size_t at = 5; at < next.size(); at += 10) {
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(c.send(next.substr(at, 10)));
  }
  EXPECT_EQ(c.read_reply(20).status, 200);
}

TEST(Connections, AThousandSlowClientsDoNotLockOutAQuickOne) {
  ServiceLimits l;
  // Far beyond the client's patience: only the connection cap can help.
  l.header_timeout = l.request_timeout = 300s;
  TestService s({}, l);
  std::size_t fds_before = entries("/proc/self/fd"), threads_before = entries("/proc/self/task");
  std::vector<std::unique_ptr<Connection>> slow;
  for (int i = 0; i < 1000; ++i) {
    slow.push_back(std::make_unique<Connection>(s.port()));
    slow.back()->send("GET /api/meta HTTP/1.1\r\nHost: ");
  }
  HttpReply r = http_request(s.port(), "GET", "/api/meta", {{"Host", s.host()}}, "", 20);
  EXPECT_EQ(r.status, 200) << r.error;
  // The slow clients hold no thread, and at most the cap of descriptors.
  EXPECT_LE(entries("/proc/self/task"), threads_before + 4);
  EXPECT_LE(entries("/proc/self/fd"), fds_before + 1000 + l.max_connections + 8);
}

// A route whose requests wait until `expected` of them are running at once.
RouteTable meeting_route(std::atomic<int>& arrived, int expected) {
  auto meet = [&arrived, expected](const Request&) {
    static std::mutex m;
    static std::condition_variable cv;
    std::unique_lock<std::mutex> hold(m);
    ++arrived;
    cv.notify_all();
    bool all = cv.wait_for(hold, 20s, [&] { return arrived >= expected; });
    return answer(json::value(all));
  };
  return {no_document("POST", "/api/meet", BodyRule::None, meet)};
}

TEST(Connections, RequestsOnDifferentConnectionsRunAtTheSameTime) {
  std::atomic<int> arrived{0};
  constexpr int N = 12;
  TestService s(meeting_route(arrived, N));
  std::atomic<int> together{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < N; ++i)
    clients.emplace_back([&] {
      if (s.post("/api/meet", "", "").body == "true\n") ++together;
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(together, N);
}

// A client that asks and never reads: a receive buffer so small that the
// answer stays with the service. Closed with the object.
class SilentClient {
 public:
  SilentClient(int port, const std::string& bytes) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int small = 4096;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  ~SilentClient() { ::close(fd_); }
  SilentClient(const SilentClient&) = delete;
  SilentClient& operator=(const SilentClient&) = delete;

 private:
  int fd_ = -1;
};

// Document handlers are plain functions: what they count lives here.
std::atomic<int> big_answers_built{0};
const std::size_t BIG_ANSWER = 16 << 20;

// Answers of 16 MiB (beyond what the kernel's buffers take) against a budget
// of 40: three are built (0, 16 and 32 MiB held leave room), the others wait;
// a client that reads is answered once the oldest unread answer has been held
// past the grace time and is dropped.
TEST(Connections, AnswersHeldForClientsThatDoNotReadAreBoundedInTotal) {
  std::atomic<int>& built = big_answers_built;
  built = 0;
  RouteTable routes{reads("GET", "/api/big", BodyRule::None,
                           [](Operation&) {
                             ++big_answers_built;
                             return answer(json::string(std::string(BIG_ANSWER, 'x')));
                           }),
                     no_document("GET", "/api/small", BodyRule::None,
                                 [](const Request&) { return answer(json::value(1)); })};
  ServiceLimits l;
  l.answer_budget = 40 << 20;
  l.held_answer_grace = 3s;
  TestService s(routes, l);
  std::vector<std::unique_ptr<SilentClient>> silent;
  for (int i = 0; i < 8; ++i)
    silent.push_back(std::make_unique<SilentClient>(s.port(), raw(s, "GET /api/big", "")));
  for (int i = 0; i < 200 && built < 3; ++i) std::this_thread::sleep_for(50ms);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(built, 3);
  // A route that does not use the document does not wait.
  EXPECT_EQ(s.get("/api/small").body, "1\n");

  HttpReply r = http_request(s.port(), "GET", "/api/big", {{"Host", s.host()}}, "", 30);
  EXPECT_EQ(r.status, 200) << r.error;
  EXPECT_EQ(r.body.size(), BIG_ANSWER + 3);  // quoted, with a line feed
}

TEST(Connections, AHandlerThatThrowsIsLoggedAndServingGoesOn) {
  TestService s;
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 2; ++i) s.service().post([] { throw std::runtime_error("handler fault"); });
  s.service().post([] { throw 5; });
  Reply r = s.get("/api/meta");
  std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(logged.find("handler fault"), std::string::npos) << logged;
  EXPECT_EQ(s.get("/api/meta").status, 200);
}

TEST(Connections, AtMostTwoLargeBodiesAreTakenInAtOnce) {
  TestService s;
  const std::string head =
      raw(s, "POST /api/heartbeat", "Expect: 100-continue\r\nContent-Length: 2097152\r\n");
  const std::string body(2 << 20, ' ');
  Connection a(s.port()), b(s.port()), c(s.port());
  a.send(head);
  EXPECT_EQ(a.read_reply(20).status, 100);
  b.send(head);
  EXPECT_EQ(b.read_reply(20).status, 100);
  c.send(head);
  EXPECT_FALSE(c.readable(0.5)) << "a third large body was let in";
  a.send(body);
  EXPECT_EQ(a.read_reply(20).body, OK);
  EXPECT_EQ(c.read_reply(20).status, 100);
  b.send(body);
  c.send(body);
  EXPECT_EQ(b.read_reply(20).body, OK);
  EXPECT_EQ(c.read_reply(20).body, OK);
}

}  // namespace
