// ZSharedMutex.h
//
// The standard shared mutex where the framework's code takes one directly, watched by the
// real-time guard of the test builds as ZMutex is (ZMutex.h), shared holds included.
// Elsewhere it is a std::shared_mutex and nothing more.
//
//   ZSharedMutex lock;
//   if (lock.try_lock()) { ...; lock.unlock(); }
//   { std::shared_lock<ZSharedMutex> reading(lock); ... }
//
// Any thread; never allocates. Waiting blocks the caller.
#pragma once

#include "library/platform/ZRealTimeGuard.h"

#include <shared_mutex>

class ZSharedMutex {
public:
  void lock() {
    ZRealTimeGuard::NoteWait(this, "shared mutex");
    mutex_.lock();
  }
  bool try_lock() {
    const bool held = mutex_.try_lock();
    ZRealTimeGuard::NoteTry(this, held, "shared mutex");
    return held;
  }
  void unlock() { mutex_.unlock(); }
  void lock_shared() {
    ZRealTimeGuard::NoteWait(this, "shared mutex");
    mutex_.lock_shared();
  }
  bool try_lock_shared() {
    const bool held = mutex_.try_lock_shared();
    ZRealTimeGuard::NoteTry(this, held, "shared mutex");
    return held;
  }
  void unlock_shared() { mutex_.unlock_shared(); }

private:
  std::shared_mutex mutex_;
};
