// ZSRWLockGuard.h
//
// Releases a bare slim reader/writer lock that the caller has taken exclusively, when
// the guard goes out of scope. For tables guarded by such a lock without a ZLockable.
//
//   table.lock();                      // ZSharedMutex, exclusive
//   ZSRWLockGuard release(&table);
//
// A stack object of one thread.
#pragma once

#include "library/platform/ZSharedMutex.h"

class ZSRWLockGuard {
public:
  // Takes over an exclusive hold of `held` (null: holds nothing).
  explicit ZSRWLockGuard(ZSharedMutex* held) noexcept : held_(held) {}
  ~ZSRWLockGuard() {
    if (!held_) return;
    held_->unlock();
    held_ = nullptr;
  }
  ZSRWLockGuard(const ZSRWLockGuard&) = delete;
  ZSRWLockGuard& operator=(const ZSRWLockGuard&) = delete;

private:
  ZSharedMutex* held_;
};
