// ZTriedLock.h
//
// Holds a lock only if it was free (or already held by this thread) when the guard was
// made, and gives it back on every exit path. For the audio thread, which never waits:
// a busy lock means that block's work is skipped.
//
//   ZTriedLock hold(trace);
//   if (!hold.Held()) return;
//
// A stack object of one thread; never allocates, never throws.
#pragma once

#include "library/core/sync/ZLockable.h"

class ZTriedLock {
public:
  explicit ZTriedLock(ZLockable& lock) : lock_(lock), held_(lock.Lock(false, true, false)) {}
  ~ZTriedLock() {
    if (held_) lock_.Unlock(true);
  }
  ZTriedLock(const ZTriedLock&) = delete;
  ZTriedLock& operator=(const ZTriedLock&) = delete;

  bool Held() const { return held_; }

private:
  ZLockable& lock_;
  bool held_;
};
