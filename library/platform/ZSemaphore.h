// ZSemaphore.h
//
// A counting semaphore with a maximum count: the stand-in for a system semaphore handle.
// Waiting blocks without limit, for a time or not at all; a release that would pass the
// maximum fails and changes nothing.
//
//   ZSemaphore work(0, 65535);
//   work.Release();            // producer
//   work.Acquire(true);        // consumer, blocks until a count is there
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

class ZSemaphore {
public:
  ZSemaphore(int32_t initial, int32_t maximum);
  ZSemaphore(const ZSemaphore&) = delete;
  ZSemaphore& operator=(const ZSemaphore&) = delete;

  // Takes one count; with wait false returns false at once when none is there, or while
  // another thread is changing the count (a try never waits).
  bool Acquire(bool wait);
  // Takes one count, waiting at most about `milliseconds`; false when none came.
  bool AcquireFor(int32_t milliseconds);
  // Adds `count` counts; false (nothing added) when the maximum would be passed or the
  // count is not positive.
  bool Release(int32_t count = 1);
  int32_t Count() const;

private:
  // Not the guard's ZMutex: the semaphore's locks (ZSemaphoreLock) are watched as a whole.
  mutable std::mutex mutex_;
  std::condition_variable available_;
  int32_t count_;
  int32_t maximum_;
};
