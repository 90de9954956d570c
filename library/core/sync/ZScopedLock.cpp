/*
 * Takes the lock on construction and gives it back in the same mode on destruction.
 */
#include "library/core/sync/ZScopedLock.h"

#include "library/core/string/ZException.h"

ZScopedLock::ZScopedLock(ZLockable& lockable, bool wait, bool exclusive) : ZScopedLock(&lockable, wait, exclusive) {}

ZScopedLock::ZScopedLock(ZLockable* lockable, bool wait, bool exclusive) : exclusive_(exclusive) {
  if (!lockable) return;
  if (!lockable->Lock(wait, exclusive, false)) throw ZException("Could not acquire lock.");
  // Stored after success, so a null pointer means there is nothing to unlock.
  lockable_ = lockable;
}

ZScopedLock::~ZScopedLock() {
  if (lockable_) lockable_->Unlock(exclusive_);
}
