// ZSpinLock.h
//
// A lock for sections of a few pointer moves: taking it when free costs one atomic
// exchange, giving it back one store. A waiter spins briefly, then yields its time slice
// so that a preempted holder gets to run. Not re-entrant. It meets BasicLockable, so
// std::lock_guard and std::condition_variable_any take it.
//
//   ZSpinLock lock;
//   { std::lock_guard<ZSpinLock> hold(lock); ... }
//
// Any thread; never allocates. Waiting burns the caller's time: keep the sections short.
#pragma once

#include "library/platform/ZRealTimeGuard.h"

#include <atomic>
#include <thread>

// The mechanism without the real-time guard's hooks: the inner lock of a lock that the
// guard watches as a whole (ZReadWriteLock), whose own calls say whether they wait.
class ZInnerSpinLock {
public:
  void lock() {
    if (!busy_.exchange(true, std::memory_order_acquire)) return;
    Wait();
  }
  bool try_lock() { return !busy_.load(std::memory_order_relaxed) && !busy_.exchange(true, std::memory_order_acquire); }
  void unlock() { busy_.store(false, std::memory_order_release); }

private:
  void Wait() {
    int spins = 0;
    do {
      // Reads only while it is held, so waiters do not fight over the cache line.
      while (busy_.load(std::memory_order_relaxed)) {
        if (++spins < 100) {
#if defined(__x86_64__) || defined(__i386__)
          __builtin_ia32_pause();
#endif
        } else {
          std::this_thread::yield();
        }
      }
    } while (busy_.exchange(true, std::memory_order_acquire));
  }

  std::atomic<bool> busy_{false};
};

class ZSpinLock : public ZInnerSpinLock {
public:
#ifdef SORVELIN_RT_GUARD
  // Not re-entrant: every lock() is a waiting call.
  void lock() {
    ZRealTimeGuard::NoteWait(this, "spin lock");
    ZInnerSpinLock::lock();
  }
  bool try_lock() {
    const bool held = ZInnerSpinLock::try_lock();
    ZRealTimeGuard::NoteTry(this, held, "spin lock");
    return held;
  }
#endif
};
