// The real velmora-server: start-up files from another current directory, and
// a restart whose new process cannot start.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/process.h"

namespace fs = std::filesystem;

namespace {

TEST(StartupFiles, AStartFromAnotherDirectoryUsesTheFilesNextToTheExecutable) {
  ASSERT_FALSE(port_5050_open()) << "port 5050 is taken";
  RunningCopy app(VELMORA_SERVER_BIN, false, [](const fs::path& folder) {
    write_text(folder / "budget_data.json", R"({"user_name": "Legacy", "setup_done": true})");
  });
  std::string tmpl = (fs::temp_directory_path() / "velmora-cwd-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(tmpl.data()));
  const fs::path elsewhere = tmpl;
  app.start(elsewhere);
  ASSERT_TRUE(app.wait_listening()) << app.output();

  PortReply data = request_5050("GET", "/api/data");
  EXPECT_NE(data.body.find("\"user_name\":\"Legacy\""), std::string::npos) << data.body;
  EXPECT_FALSE(fs::exists(app.folder() / "budget_data.json"));
  EXPECT_TRUE(fs::exists(app.folder() / "velmora_data.json"));
  // The version file next to the executable is the one read, and left as it was.
  EXPECT_EQ(read_text(app.folder() / "Data" / "velmora_version.txt"), app.identity());
  EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing may be written to the current directory";

  app.kill_group(SIGTERM);
  EXPECT_EQ(app.wait_exit(10), 0);
  fs::remove_all(elsewhere);
}

TEST(StartupFiles, ADataFileThatCannotBeReadStillLetsTheServiceStart) {
  ASSERT_FALSE(port_5050_open()) << "port 5050 is taken";
  // A folder where the data file should be: it exists but cannot be read.
  // /api/meta fails then, so the copy is told apart by a static file of its own.
  RunningCopy app(VELMORA_SERVER_BIN, false, [](const fs::path& folder) {
    fs::create_directory(folder / "velmora_data.json");
    write_text(folder / "velmora_data.json" / "keep.txt", "mine");
    fs::create_directories(folder / "Data" / "static");
    write_text(folder / "Data" / "static" / "whoami.txt", folder.string());
  });
  app.start();
  PortReply whoami;
  for (int i = 0; i < 400 && whoami.status == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    whoami = request_5050("GET", "/static/whoami.txt");
  }
  ASSERT_EQ(whoami.body, app.folder().string()) << "not the copy this test started\n"
                                                << app.output();
  EXPECT_EQ(request_5050("GET", "/api/data").status, 500);
  EXPECT_EQ(request_5050("POST", "/api/goal/add", "{}").status, 500);
  EXPECT_EQ(read_text(app.folder() / "velmora_data.json" / "keep.txt"), "mine");
  // The start-up load, done before the first request was served, has said so;
  // the process goes on serving.
  EXPECT_NE(app.output().find("cannot read the data file"), std::string::npos) << app.output();
  EXPECT_EQ(request_5050("POST", "/api/heartbeat").status, 200);
  app.kill_group(SIGTERM);
  EXPECT_EQ(app.wait_exit(10), 0);
}

TEST(StartupFiles, OldFilesLeftBySavesOfAnEndedProcessAreRemoved) {
  ASSERT_FALSE(port_5050_open()) << "port 5050 is taken";
  const std::string left = "velmora_data.json.old-0123456789abcdef";
  const std::vector<std::string> kept = {"velmora_data.json.unreadable-20260101-000000",
                                         "notes.old-1", "velmora_data.json"};
  RunningCopy app(VELMORA_SERVER_BIN, false, [&](const fs::path& folder) {
    write_text(folder / left, R"({"user_name": "Older"})");
    for (const std::string& name : kept) write_text(folder / name, R"({"user_name": "Ann"})");
  });
  app.start();
  ASSERT_TRUE(app.wait_listening()) << app.output();
  // Removed by the start-up load, before the first request was served.
  EXPECT_FALSE(fs::exists(app.folder() / left));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(app.folder() / name)) << name;
  app.kill_group(SIGTERM);
  EXPECT_EQ(app.wait_exit(10), 0);
}

TEST(Restart, ALaunchThatFailsIsReportedAndStillEndsWith0) {
  ASSERT_FALSE(port_5050_open()) << "port 5050 is taken";
  RunningCopy app;
  app.start();
  ASSERT_TRUE(app.wait_listening()) << app.output();
  // The executable that the restart would start is gone.
  fs::remove(app.binary());

  auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(request_5050("POST", "/api/restart").body, "{\"ok\":true}\n");
  EXPECT_EQ(app.wait_exit(10), 0) << app.output();
  double ended = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
  EXPECT_GE(ended, 1.5);
  EXPECT_LE(ended, 4.0);
  EXPECT_NE(app.output().find("Restart launch failed: " + app.binary().string() +
                              ": No such file or directory\n"),
            std::string::npos)
      << app.output();
  EXPECT_FALSE(port_5050_open()) << "no copy may be left running";
}

}  // namespace
