// ZLockable.h
//
// The framework's lock interface. A lock either waits without limit or does not wait at
// all; there are no time-outs. Take locks through ZScopedLock.
//
//   ZScopedLock hold(lock);                       // waits, exclusive
//   ZScopedLock reading(lock, true, false);       // waits, shared
#pragma once

#include "library/platform/ZRealTimeGuard.h"

#include <cstdint>

class ZLockable {
public:
  virtual ~ZLockable() = default;
  // Takes one hold; true when the calling thread holds the lock afterwards. exclusive
  // and spin matter only to locks with shared holds and spinning waits.
  virtual bool Lock(bool wait, bool exclusive, bool spin) = 0;
  // Gives back one hold taken with the same exclusive flag.
  virtual void Unlock(bool exclusive) = 0;
#ifdef SORVELIN_RT_GUARD
  // The thread that holds the lock now, 0 when none or unknown: the real-time guard
  // counts a dry block with its holder's scope.
  virtual uint32_t GuardHolder() const { return 0; }
#endif
};
