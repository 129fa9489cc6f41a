// The real velmora-server: killed at random moments, stopped by signals, port taken.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "store/json_codec.h"
#include "support/files.h"
#include "support/process.h"
#include "support/test_service.h"

namespace fs = std::filesystem;

namespace {

TEST(ServerProcess, SigkillDuringChangesLeavesALoadableFileWithEveryAcknowledgedChange) {
  std::mt19937 rng(std::random_device{}());
  for (int round = 0; round < 3; ++round) {
    RunningCopy server;
    server.start();
    ASSERT_TRUE(server.wait_listening()) << server.output();
    std::vector<std::string> acked;
    std::atomic<bool> stop{false};
    std::thread stream([&] {
      for (int i = 0; !stop; ++i) {
        std::string name = "r" + std::to_string(i);
        PortReply r = request_5050("POST", "/api/goal/add", "{\"name\": \"" + name + "\"}");
        if (r.status == 0) return;
        if (r.status == 200) acked.push_back(name);
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200 + rng() % 800));
    server.kill_group(SIGKILL);
    EXPECT_NE(server.wait_exit(5), -1);
    stop = true;
    stream.join();
    ASSERT_FALSE(acked.empty());
    auto doc = parse_json(read_text(server.folder() / "velmora_data.json"));
    ASSERT_TRUE(doc) << "round " << round << ": the data file does not load";
    std::set<std::string> stored;
    for (const auto& g : doc->at("goals").as_array())
      stored.insert(std::string(g.at("name").as_string()));
    for (const auto& name : acked)
      EXPECT_TRUE(stored.count(name)) << "acknowledged but lost: " << name;
  }
}

TEST(ServerProcess, EndsWithStatusZeroOnSigtermAndSigint) {
  for (int sig : {SIGTERM, SIGINT}) {
    RunningCopy server;
    server.start();
    ASSERT_TRUE(server.wait_listening()) << server.output();
    EXPECT_EQ(request_5050("POST", "/api/goal/add", "{}").status, 200);
    ::kill(server.pid(), sig);
    EXPECT_EQ(server.wait_exit(10), 0) << "signal " << sig;
    EXPECT_TRUE(parse_json(read_text(server.folder() / "velmora_data.json")));
  }
}

TEST(ServerProcess, ATakenPortIsReportedAndEndsNonZero) {
  RunningCopy first;
  first.start();
  ASSERT_TRUE(first.wait_listening()) << first.output();
  RunningCopy second;
  second.start();
  int code = second.wait_exit(20);
  EXPECT_NE(code, 0);
  EXPECT_NE(code, -1);
  EXPECT_NE(second.output().find("5050"), std::string::npos) << second.output();
  // The first copy still answers every request.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(request_5050("POST", "/api/heartbeat").status, 200);
}

TEST(ServerProcess, ServesThePageAndItsFilesFromNextToTheExecutable) {
  RunningCopy server(VELMORA_SERVER_BIN, true);
  server.start("/");
  ASSERT_TRUE(server.wait_listening()) << server.output();
  PortReply page = request_5050("GET", "/");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<html"), std::string::npos);
  EXPECT_EQ(request_5050("GET", "/static/app.css").status, 200);
  EXPECT_FALSE(server.output().find("GET /") != std::string::npos) << "no request log";
}

}  // namespace
