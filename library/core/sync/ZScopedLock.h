// ZScopedLock.h
//
// Holds a ZLockable for the guard's lifetime. A lock that fails (only possible when it
// may not wait) throws "Could not acquire lock." and the guard holds nothing. The form
// taking a pointer accepts null and then takes no lock.
//
//   ZScopedLock hold(section);                      // wait, exclusive
//   ZScopedLock attempt(section, false, true);      // try; throws when busy
//   ZScopedLock maybe(optionalLock);                // null: no lock
//
// A stack object of one thread.
#pragma once

#include "library/core/sync/ZLockable.h"

class ZScopedLock {
public:
  ZScopedLock(ZLockable& lockable, bool wait = true, bool exclusive = true);
  ZScopedLock(ZLockable* lockable, bool wait = true, bool exclusive = true);
  ~ZScopedLock();
  ZScopedLock(const ZScopedLock&) = delete;
  ZScopedLock& operator=(const ZScopedLock&) = delete;

  bool IsHolding() const { return lockable_ != nullptr; }

private:
  ZLockable* lockable_ = nullptr;
  bool exclusive_;
};
