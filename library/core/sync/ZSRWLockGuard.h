// ZSRWLockGuard.h
//
// Releases a bare slim reader/writer lock that the caller has taken exclusively, when
// the guard goes out of scope. For tables guarded by such a lock without a ZLockable.
//
//   table.lock();                      // std::shared_mutex, exclusive
//   ZSRWLockGuard release(&table);
//
// A stack object of one thread.
#pragma once

#include <shared_mutex>

class ZSRWLockGuard {
public:
  // Takes over an exclusive hold of `held` (null: holds nothing).
  explicit ZSRWLockGuard(std::shared_mutex* held) noexcept : held_(held) {}
  ~ZSRWLockGuard() {
    if (!held_) return;
    held_->unlock();
    held_ = nullptr;
  }
  ZSRWLockGuard(const ZSRWLockGuard&) = delete;
  ZSRWLockGuard& operator=(const ZSRWLockGuard&) = delete;

private:
  std::shared_mutex* held_;
};
