// ZTryLock.h
//
// Holds a ZLockable only when it could be taken without waiting (or the calling thread
// already held it), and releases it with the guard. For the audio path and host reads,
// which never wait.
//
//   ZTryLock hold(lock);              // exclusive
//   if (!hold) return;                // busy: try again at the next call
//   ZTryLock shared(lock, false);     // a shared hold
//
// A stack object of one thread.
#pragma once

#include "library/core/sync/ZLockable.h"

class ZTryLock {
public:
  explicit ZTryLock(ZLockable& lock, bool exclusive = true)
      : lock_(lock), exclusive_(exclusive), held_(lock.Lock(false, exclusive, false)) {}
  ~ZTryLock() {
    if (held_) lock_.Unlock(exclusive_);
  }
  ZTryLock(const ZTryLock&) = delete;
  ZTryLock& operator=(const ZTryLock&) = delete;

  bool Held() const { return held_; }
  explicit operator bool() const { return held_; }

private:
  ZLockable& lock_;
  bool exclusive_;
  bool held_;
};
