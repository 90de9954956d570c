// ZVST2TryLock.h
//
// Holds a lock only when it was free at once (or already held by the calling thread):
// the effect's audio path and host reads never wait.
//
//   ZVST2TryLock hold(lock);
//   if (!hold) return;  // busy: try again at the next call
#pragma once

#include "library/core/sync/ZLockable.h"

class ZVST2TryLock {
public:
  explicit ZVST2TryLock(ZLockable& lock) : lock_(lock), held_(lock.Lock(false, true, false)) {}
  ~ZVST2TryLock() {
    if (held_) lock_.Unlock(true);
  }
  ZVST2TryLock(const ZVST2TryLock&) = delete;
  ZVST2TryLock& operator=(const ZVST2TryLock&) = delete;
  explicit operator bool() const { return held_; }

private:
  ZLockable& lock_;
  bool held_;
};
