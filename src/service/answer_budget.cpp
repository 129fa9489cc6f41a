#include "service/answer_budget.h"

std::unique_lock<std::mutex> AnswerBudget::lock_with_room(std::mutex& lock) {
  const auto give_up = std::chrono::steady_clock::now() + max_wait_;
  std::unique_lock<std::mutex> taken(lock);
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      if (held_ < limit_) return taken;
      // Going ahead now would break the bound: the request is refused instead.
      if (closed_ || std::chrono::steady_clock::now() >= give_up) {
        taken.unlock();
        return taken;
      }
    }
    // Not under the lock: the answers in the way may need it to be dropped,
    // and other requests may need it meanwhile.
    taken.unlock();
    {
      std::unique_lock<std::mutex> hold(mutex_);
      ++waiting_;
    }
    if (on_wait) on_wait();
    {
      std::unique_lock<std::mutex> hold(mutex_);
      room_.wait_until(hold, give_up, [this] { return held_ < limit_ || closed_; });
      --waiting_;
    }
    taken.lock();
  }
}

void AnswerBudget::hold(std::size_t bytes) {
  std::lock_guard<std::mutex> hold(mutex_);
  held_ += bytes;
}

void AnswerBudget::release(std::size_t bytes) {
  if (bytes == 0) return;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    held_ -= bytes;
  }
  room_.notify_all();
}

void AnswerBudget::close() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    closed_ = true;
  }
  room_.notify_all();
}

std::size_t AnswerBudget::held() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return held_;
}

bool AnswerBudget::wanted() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return waiting_ > 0;
}
