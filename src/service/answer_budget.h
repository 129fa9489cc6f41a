// A bound on the bytes of answers built but not yet taken by their clients.
// A client that asks for the household and never reads the answer holds it
// in memory until its write deadline; without a bound, a few hundred of them
// hold a few hundred copies of the household.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

class AnswerBudget {
 public:
  // A wait for room ends after max_wait whatever is held.
  AnswerBudget(std::size_t bytes, std::chrono::milliseconds max_wait)
      : limit_(bytes), max_wait_(max_wait) {}

  // Takes lock once the answers held come to less than the budget: the
  // answer built under it is then the only one on its way. While it waits it
  // holds no lock, and on_wait has been called once (the transport frees room
  // from there). Nothing held always leaves room, so one answer larger than
  // the budget still goes out. A wait that lasts max_wait (by then every
  // answer held when it began is gone), or that close() ends, gives the lock
  // back not taken: the request is not run.
  std::unique_lock<std::mutex> lock_with_room(std::mutex& lock);
  // Ends every wait, now and later: the service is stopping.
  void close();

  // Counts bytes as held, and gives them back.
  void hold(std::size_t bytes);
  void release(std::size_t bytes);

  std::size_t held() const;
  // Whether a request is waiting for room.
  bool wanted() const;

  // Called, on the waiting thread and with no lock held, when a request
  // starts to wait. Set before the budget is used.
  std::function<void()> on_wait;

 private:
  const std::size_t limit_;
  const std::chrono::milliseconds max_wait_;
  mutable std::mutex mutex_;
  std::condition_variable room_;
  std::size_t held_ = 0;
  int waiting_ = 0;
  bool closed_ = false;
};
