// ZSemaphoreLock.h
//
// A counting semaphore used as a lock: Lock takes one count (waiting without limit, or
// not at all), Unlock gives one back. The semaphore belongs to the lock's owner, which
// creates it before and destroys it after the lock.
//
//   ZSemaphore tasks(0, 65535);
//   ZSemaphoreLock taskLock(&tasks);
//   taskLock.Unlock(true);                     // one task queued
//   taskLock.Lock(true, true, false);          // a worker takes it
//
// Any thread; never allocates. Waiting blocks the caller.
#pragma once

#include "library/core/sync/ZLockable.h"
#include "library/platform/ZSemaphore.h"

class ZSemaphoreLock : public ZLockable {
public:
  explicit ZSemaphoreLock(ZSemaphore* semaphore) : semaphore_(semaphore) {}

  // True when a count was taken; exclusive and spin are ignored.
  bool Lock(bool wait, bool exclusive = true, bool spin = false) override;
  // Gives one count back; a semaphore already at its maximum stays there.
  void Unlock(bool exclusive = true) override;

protected:
  ZSemaphore* semaphore_;
};
