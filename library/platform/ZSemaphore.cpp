/*
 * Keeps a count between 0 and a fixed maximum under one mutex; acquirers sleep on a condition
 * variable that a successful release signals.
 */
#include "library/platform/ZSemaphore.h"

#include <chrono>

ZSemaphore::ZSemaphore(int32_t initial, int32_t maximum)
    : count_(initial < 0 ? 0 : initial), maximum_(maximum < 1 ? 1 : maximum) {
  if (count_ > maximum_) count_ = maximum_;
}

bool ZSemaphore::Acquire(bool wait) {
  if (!wait) {
    // A try takes no count while another thread changes the count: it never waits.
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || count_ == 0) return false;
    --count_;
    return true;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate is tested before sleeping and after each wakeup, so an earlier release is not
  // missed and a spurious wakeup takes nothing.
  available_.wait(lock, [this] { return count_ > 0; });
  --count_;
  return true;
}

bool ZSemaphore::AcquireFor(int32_t milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto limit = std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds);
  if (!available_.wait_for(lock, limit, [this] { return count_ > 0; })) return false;
  --count_;
  return true;
}

bool ZSemaphore::Release(int32_t count) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Comparing with the room left avoids overflowing count_ + count: with maximum 2 and count_ 1,
    // Release(2) fails.
    if (count <= 0 || count > maximum_ - count_) return false;
    count_ += count;
  }
  // Several new counts can serve several waiters, so all are woken.
  if (count == 1) available_.notify_one();
  else available_.notify_all();
  return true;
}

int32_t ZSemaphore::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}
