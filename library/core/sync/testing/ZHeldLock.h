// ZHeldLock.h
//
// Holds a lock on a thread of its own for a test, so that the test can show a path never
// waits for it. A path that does wait gets the lock after a bound (ten seconds), and
// GaveUp then tells the test so: a failure, never a hang.
//
//   ZHeldLock held(ZEventLock::Section());
//   EXPECT_TRUE(generator.RegenerateIfPending());
//   EXPECT_FALSE(held.GaveUp());
//
// Test code only.
#pragma once

#include "library/core/sync/ZLockable.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class ZHeldLock {
public:
  // Returns once the lock is held by the other thread.
  explicit ZHeldLock(ZLockable& lock, bool exclusive = true) : lock_(lock), exclusive_(exclusive) {
    holder_ = std::thread([this] {
      lock_.Lock(true, exclusive_, false);
      std::unique_lock<std::mutex> state(mutex_);
      held_ = true;
      changed_.notify_all();
      if (!changed_.wait_for(state, std::chrono::seconds(10), [this] { return release_; })) gaveUp_ = true;
      state.unlock();
      lock_.Unlock(exclusive_);
    });
    std::unique_lock<std::mutex> state(mutex_);
    changed_.wait(state, [this] { return held_; });
  }
  ~ZHeldLock() { Release(); }
  ZHeldLock(const ZHeldLock&) = delete;
  ZHeldLock& operator=(const ZHeldLock&) = delete;

  // Gives the lock back now; afterwards the other thread has ended.
  void Release() {
    if (!holder_.joinable()) return;
    {
      std::lock_guard<std::mutex> state(mutex_);
      release_ = true;
    }
    changed_.notify_all();
    holder_.join();
  }
  // True when the bound ran out before Release: the code under test waited for the lock.
  bool GaveUp() {
    std::lock_guard<std::mutex> state(mutex_);
    return gaveUp_;
  }

private:
  ZLockable& lock_;
  bool exclusive_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool release_ = false;
  bool gaveUp_ = false;
  std::thread holder_;
};
