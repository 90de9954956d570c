// ZLightSemaphore.h
//
// A semaphore lock that touches the system semaphore only when it must: a count of free
// units (negative: minus the number of waiters) is kept atomically, and only a taker that
// finds no unit waits on the system semaphore, and only a giver that finds waiters
// releases it. The task pool's wake-up signal.
//
//   ZSemaphore system(0, 65535);
//   ZLightSemaphore wakeUp(&system);
//   wakeUp.Unlock(true);                  // one task queued
//   wakeUp.Lock(true, true, false);       // a worker takes it
//
// Any thread; never allocates. A waiting Lock blocks the caller.
#pragma once

#include "library/core/sync/ZSemaphoreLock.h"

#include <atomic>
#include <cstdint>

class ZLightSemaphore : public ZSemaphoreLock {
public:
  explicit ZLightSemaphore(ZSemaphore* semaphore) : ZSemaphoreLock(semaphore) {}

  // Takes a unit, waiting without limit or (wait false) not at all. A failed try keeps
  // counting as a waiter, so the next Unlock still reaches the system semaphore and no
  // unit is lost.
  bool Lock(bool wait, bool exclusive = true, bool spin = false) override;
  // Takes a unit, waiting at most about `milliseconds`. A wait that ends without one
  // leaves no trace: the next Unlock goes to a waiter or counts as a free unit.
  bool LockFor(int32_t milliseconds);
  // Gives a unit back; wakes one waiter when there is one.
  void Unlock(bool exclusive = true) override;

  int32_t Count() const { return count_.load(); }

private:
  std::atomic<int32_t> count_{0};
};
