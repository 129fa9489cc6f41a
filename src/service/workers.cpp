#include "service/workers.h"

#include <cstdio>
#include <exception>
#include <system_error>

WorkerPool::WorkerPool(std::chrono::milliseconds idle_exit) : idle_exit_(idle_exit) {}

WorkerPool::~WorkerPool() {
  stop();
}

bool WorkerPool::submit(std::function<void()> job) {
  join_finished();
  std::lock_guard<std::mutex> hold(mutex_);
  jobs_.push_back(std::move(job));
  // Every idle thread is spoken for by a job already queued: start another.
  if (jobs_.size() > static_cast<std::size_t>(idle_)) {
    try {
      int id = next_id_++;
      // The new thread needs the lock to start working, so it cannot finish
      // before it is in the map.
      threads_.emplace(id, std::thread([this, id] { work(id); }));
      spawn_failing_ = false;
    } catch (const std::system_error& e) {
      // Said once for a run of failures, which a flood of requests could make long.
      if (!spawn_failing_) std::fprintf(stderr, "velmora: cannot start a thread: %s\n", e.what());
      spawn_failing_ = true;
      if (threads_.size() == finished_.size()) {
        jobs_.pop_back();
        return false;
      }
    }
  }
  wake_.notify_one();
  return true;
}

void WorkerPool::work(int id) {
  std::unique_lock<std::mutex> hold(mutex_);
  for (;;) {
    if (!jobs_.empty()) {
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      hold.unlock();
      try {
        job();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora: request thread failed: %s\n", e.what());
      }
      job = nullptr;  // what the job holds is released before the thread waits
      hold.lock();
      continue;
    }
    if (stopping_) break;
    ++idle_;
    bool woken = wake_.wait_for(hold, idle_exit_, [this] { return !jobs_.empty() || stopping_; });
    --idle_;
    if (!woken) break;
  }
  finished_.push_back(id);
}

void WorkerPool::join_finished() {
  std::vector<std::thread> done;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    for (int id : finished_) {
      auto it = threads_.find(id);
      if (it == threads_.end()) continue;  // joined by stop()
      done.push_back(std::move(it->second));
      threads_.erase(it);
    }
    finished_.clear();
  }
  for (std::thread& t : done) t.join();
}

void WorkerPool::stop() {
  std::map<int, std::thread> all;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
    wake_.notify_all();
    all.swap(threads_);
    finished_.clear();
  }
  for (auto& [id, t] : all) t.join();
}
