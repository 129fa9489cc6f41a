// The real velmora-server: killed at random moments, stopped by signals, port taken.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Three rounds each kill the server group at a random moment while a thread keeps adding goals;
// the data file must then parse and hold every name that got a 200.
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
        // A status of 0 ends the stream; only a 200 puts the name on the acknowledged list.
        if (r.status == 0) return;
        if (r.status == 200) acked.push_back(name);
      }
    });
    // rng() % 800 is 0 to 799, so the kill comes 200 to 999 ms after the stream starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(200 + rng() % 800));
    server.kill_group(SIGKILL);
    EXPECT_NE(server.wait_exit(5), -1);
    // acked is read only after the join, because the stream thread appends to it without a lock.
    stop = true;
    stream.join();
    // With nothing acknowledged, the loss check below would pass without testing anything.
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

// Each signal must end the server with status 0 within the wait and leave a data file that parses.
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
  // Finding the port held, the second copy must end by itself, nonzero and within the wait, naming
  // 5050 in its output.
  int code = second.wait_exit(20);
  EXPECT_NE(code, 0);
  EXPECT_NE(code, -1);
  EXPECT_NE(second.output().find("5050"), std::string::npos) << second.output();
  // The first copy still answers every request.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(request_5050("POST", "/api/heartbeat").status, 200);
}

// wait_listening on the second copy must fail even though another copy answers on the port, and
// its message must say the copy did not start.
TEST(ServerProcess, ACopyThatFindsAnotherOnThePortIsNeverTakenForItself) {
  RunningCopy other;  // stands for the user's own copy
  other.start();
  ASSERT_TRUE(other.wait_listening()) << other.output();
  RunningCopy mine;
  mine.start();
  ::testing::AssertionResult reached = mine.wait_listening();
  EXPECT_FALSE(reached);
  EXPECT_NE(std::string(reached.message()).find("did not start"), std::string::npos)
      << reached.message();
}

// Run as a user with room for one thread beyond the two the process starts
// with, the service cannot start a thread per request; requests then wait for
// the one there is, and the process carries on.
TEST(ServerProcess, ThreadsThatCannotStartNeverEndTheProcess) {
  // Changing owners and switching user need root, so the test is skipped otherwise.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the copy as another user";
  constexpr uid_t USER = 54321;  // a user that runs nothing else
  RunningCopy server;
  // USER must own the folder and its contents to write the data file after the switch.
  for (const auto& entry : fs::recursive_directory_iterator(server.folder()))
    ASSERT_EQ(::chown(entry.path().c_str(), USER, USER), 0);
  ASSERT_EQ(::chown(server.folder().c_str(), USER, USER), 0);
  server.start(fs::temp_directory_path(), {}, [] {
    // RLIMIT_NPROC of 3 caps USER's threads; setgroups and setgid precede setuid, which drops the
    // rights they need, and any failure exits with 126.
    rlimit threads{3, 3};
    if (setrlimit(RLIMIT_NPROC, &threads) != 0 || setgroups(0, nullptr) != 0 || setgid(USER) != 0 ||
        setuid(USER) != 0)
      _exit(126);
  });
  ASSERT_TRUE(server.wait_listening()) << server.output();

  std::atomic<int> answered{0};
  std::vector<std::thread> clients;
  // Eight clients of three adds give 24 requests, all of which must be answered.
  for (int k = 0; k < 8; ++k)
    clients.emplace_back([&, k] {
      for (int i = 0; i < 3; ++i) {
        std::string name = "c" + std::to_string(k) + "-" + std::to_string(i);
        if (request_5050("POST", "/api/goal/add", "{\"name\": \"" + name + "\"}").status == 200)
          ++answered;
      }
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(answered, 24);
  EXPECT_NE(server.output().find("cannot start a thread"), std::string::npos)
      << "no thread start failed, so nothing was shown\n"
      << server.output();
  // WNOHANG returns 0 while the child is still running.
  EXPECT_EQ(waitpid(server.pid(), nullptr, WNOHANG), 0) << "the process ended";
  EXPECT_EQ(request_5050("POST", "/api/heartbeat").status, 200);
  ::kill(server.pid(), SIGTERM);
  EXPECT_EQ(server.wait_exit(10), 0);
  auto doc = parse_json(read_text(server.folder() / "velmora_data.json"));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->at("goals").as_array().size(), 24u);
}

TEST(ServerProcess, ServesThePageAndItsFilesFromNextToTheExecutable) {
  RunningCopy server(VELMORA_SERVER_BIN, true);
  server.start("/");
  ASSERT_TRUE(server.wait_listening()) << server.output();
  PortReply page = request_5050("GET", "/");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<html"), std::string::npos);
  EXPECT_EQ(request_5050("GET", "/static/app.css").status, 200);
  // A "GET /" line in the output would mean requests are logged, which this test forbids.
  EXPECT_FALSE(server.output().find("GET /") != std::string::npos) << "no request log";
}

}  // namespace
