// ZEqualizerTryLock.h
//
// The filter update's hold on the owner's lock: exclusive, without waiting. A busy lock
// leaves the update for later (the engine keeps its changed flag set and the previous
// stages keep sounding); no lock at all counts as held.
//
//   ZEqualizerTryLock hold(Lock);
//   if (!hold.Held()) { Changed = 1; return; }
#pragma once

#include "library/core/sync/ZLockable.h"

class ZEqualizerTryLock {
public:
  explicit ZEqualizerTryLock(ZLockable* lock) : lock_(lock), held_(!lock || lock->Lock(false, true, false)) {}
  ~ZEqualizerTryLock() {
    if (lock_ && held_) lock_->Unlock(true);
  }
  ZEqualizerTryLock(const ZEqualizerTryLock&) = delete;
  ZEqualizerTryLock& operator=(const ZEqualizerTryLock&) = delete;
  bool Held() const { return held_; }

private:
  ZLockable* lock_;
  bool held_;
};
