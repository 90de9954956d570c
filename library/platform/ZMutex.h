// ZMutex.h
//
// The standard mutex where the framework's code takes one directly (std::lock_guard,
// std::unique_lock and std::condition_variable_any take it), watched by the real-time
// guard of the test builds: on a marked audio thread every lock() is a waiting call, and a
// try of one whose try failed earlier in the call a retry. Not re-entrant. Elsewhere it is
// a std::mutex and nothing more.
//
//   ZMutex lock;
//   { std::lock_guard<ZMutex> hold(lock); ... }
//   std::unique_lock<ZMutex> attempt(lock, std::try_to_lock);   // the audio thread
//
// Any thread; never allocates. Waiting blocks the caller.
#pragma once

#include "library/platform/ZRealTimeGuard.h"

#include <mutex>

class ZMutex {
public:
  void lock() {
    ZRealTimeGuard::NoteWait(this, "mutex");
    mutex_.lock();
  }
  bool try_lock() {
    const bool held = mutex_.try_lock();
    ZRealTimeGuard::NoteTry(this, held, "mutex");
    return held;
  }
  void unlock() { mutex_.unlock(); }

private:
  std::mutex mutex_;
};
