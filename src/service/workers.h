// Threads for running requests: a job starts at once on an idle thread, or on
// a new one when every thread is busy, so jobs never wait for each other.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
 public:
  // Threads that stay idle for idle_exit end.
  explicit WorkerPool(std::chrono::milliseconds idle_exit = std::chrono::seconds(30));
  ~WorkerPool();  // stop()
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs job on a thread of its own. When no thread can be started, the job
  // waits for a busy one; false (and the job dropped) only when there is none
  // at all. Never throws for a failed thread start.
  bool submit(std::function<void()> job);

  // Runs the jobs already given, then ends and joins every thread. Idempotent.
  void stop();

 private:
  void work(int id);
  void join_finished();

  std::chrono::milliseconds idle_exit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  int idle_ = 0;  // threads waiting for a job
  bool stopping_ = false;
  bool spawn_failing_ = false;
  int next_id_ = 0;
  std::map<int, std::thread> threads_;
  std::vector<int> finished_;  // ids of threads that have left work()
};
