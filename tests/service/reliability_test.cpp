// Concurrent clients and hostile input against an in-process service.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>

#include "support/test_service.h"

namespace {

// Sixteen clients of fifty adds make 800; the file must hold 800 goals with 800 distinct names, so
// no add may be lost or stored twice.
TEST(Reliability, ConcurrentChangesAreNeverLost) {
  TestService s;
  std::atomic<int> failures{0};
  std::vector<std::thread> clients;
  for (int k = 0; k < 16; ++k)
    clients.emplace_back([&, k] {
      for (int i = 0; i < 50; ++i) {
        json::object goal{{"name", "c" + std::to_string(k) + "-" + std::to_string(i)},
                          {"target", 1}};
        if (s.post_json("/api/goal/add", goal).status != 200) ++failures;
      }
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(failures, 0);
  json::value doc = s.doc();
  std::set<std::string> names;
  for (const auto& g : doc.at("goals").as_array())
    names.insert(std::string(g.at("name").as_string()));
  EXPECT_EQ(doc.at("goals").as_array().size(), 800u);
  EXPECT_EQ(names.size(), 800u);
}

TEST(Reliability, SixtyFourIdleKeepAliveConnectionsDoNotHoldBackOthers) {
  TestService s;
  std::vector<std::unique_ptr<Connection>> clients;
  int answered = 0;
  for (int i = 0; i < 64; ++i) {
    // Every connection stays open and idle after its answer; the next one must
    // still be served well before the idle ones time out.
    auto c = std::make_unique<Connection>(s.port());
    c->send(request_bytes("GET", "/api/meta", {{"Host", s.host()}}));
    if (c->read_reply(1).status == 200) ++answered;
    clients.push_back(std::move(c));
  }
  EXPECT_EQ(answered, 64);
}

TEST(Reliability, BrokenHttpDoesNotStopTheService) {
  TestService s;
  // The inputs are a binary prefix, a request line with no target, a Content-Length near 100 GB
  // followed by one byte, and four NULs.
  for (const char* garbage : {"\x16\x03\x01garbage\r\n\r\n", "GET\r\n\r\n",
                              "POST /api/goal/add HTTP/1.1\r\n"
                              "Host: 127.0.0.1\r\nContent-Length: 99999999999\r\n\r\n{",
                              "\0\0\0\0"}) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(s.port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // strlen stops at the first NUL, so the all-NUL case would send nothing; adding 4 when the
    // first byte is NUL sends all four.
    ASSERT_GT(write(fd, garbage, std::strlen(garbage) + (garbage[0] == 0 ? 4 : 0)), 0);
    // Closing the write side gives the service end of input, and reading until it closes waits for
    // it to finish with this client.
    shutdown(fd, SHUT_WR);
    char buf[256];
    while (read(fd, buf, sizeof buf) > 0) {
    }
    close(fd);
    EXPECT_EQ(s.post("/api/heartbeat", "", "").status, 200);
  }
  // None of the inputs may leave a data file behind.
  EXPECT_FALSE(s.raw());
}

TEST(Reliability, HostileBodiesNeverStopTheService) {
  TestService s;
  s.write_doc(J(R"({"goals": []})"));
  const std::pair<std::string, int> bodies[] = {
      {std::string(100000, '[') + std::string(100000, ']'), 400},
      {std::string(100000, '{'), 400},
      {R"({"name": "x", "target": 1e999})", 200},
      {R"({"name": 1e999})", 400},
      {R"({"name": "x", "target": 1e-999})", 200},
      {R"({"name": "\ud800"})", 400},
      {R"({"name": "nul \u0000 inside"})", 200},
      {std::string("{\"name\": \"raw nul \0\"}", 20), 400},
      {"{\"name\": \"" + std::string(5 << 20, 'x') + "\"}", 200},
      {"{\"name\": \"\xff\"}", 400},
  };
  for (const auto& [body, status] : bodies) {
    EXPECT_EQ(s.post("/api/goal/add", body).status, status) << body.substr(0, 40);
    EXPECT_EQ(s.post("/api/heartbeat", "", "").status, 200);
  }
  json::value doc = s.doc();
  const auto& goals = doc.at("goals").as_array();
  // Four bodies expect 200, and the goals keep their order: the 1e999 target, the 1e-999 target,
  // the escaped NUL and the 5 MiB name.
  ASSERT_EQ(goals.size(), 4u);
  // Beyond the range of doubles and below it, an amount reads as 0.0.
  EXPECT_EQ(goals[0].at("target"), json::value(0.0));
  EXPECT_EQ(goals[1].at("target"), json::value(0.0));
  EXPECT_EQ(goals[2].at("name").as_string(), std::string_view("nul \0 inside", 12));
  // 5 << 20 is 5,242,880 bytes, so the long name comes back whole.
  EXPECT_EQ(goals[3].at("name").as_string().size(), std::size_t{5} << 20);
}

}  // namespace
