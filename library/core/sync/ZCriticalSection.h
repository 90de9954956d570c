// ZCriticalSection.h
//
// The common re-entrant mutex: the holding thread may lock again and unlocks as often as
// it locked. A lock that may not wait only tries. An unlock from a thread that does not
// hold the section is ignored.
//
//   ZCriticalSection lock;
//   { ZScopedLock hold(lock); ... }
//   if (lock.Lock(false, true, false)) { ...; lock.Unlock(true); }   // try
//
// Any thread; never allocates. Waiting blocks the caller.
#pragma once

#include "library/core/sync/ZLockable.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class ZCriticalSection : public ZLockable {
public:
  ZCriticalSection() = default;
  ZCriticalSection(const ZCriticalSection&) = delete;
  ZCriticalSection& operator=(const ZCriticalSection&) = delete;

  // wait true: blocks until held, true. wait false: true when the section was free or is
  // already held by the calling thread. exclusive and spin are ignored.
  bool Lock(bool wait, bool exclusive = true, bool spin = false) override;
  void Unlock(bool exclusive = true) override;

  // True when the calling thread holds the section.
  bool IsHeldByCurrentThread() const;

private:
  std::recursive_mutex mutex_;
  std::atomic<uint32_t> owner_{0};  // written by the holder only
  int32_t depth_ = 0;               // under mutex_
};
