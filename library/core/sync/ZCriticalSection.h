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
// Any thread; never allocates. Waiting blocks the caller (after a short spin). Under
// ThreadSanitizer every section is announced as a mutex, so its checks of lock order
// (potential deadlocks) and of the holders' sections see these locks too.
#pragma once

#include "library/core/sync/ZLockable.h"
#include "library/platform/ZThisThread.h"

#include <atomic>
#include <cstdint>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define Z_SECTION_ANNOTATED 1
#endif
#endif
#if !defined(Z_SECTION_ANNOTATED) && defined(__SANITIZE_THREAD__)
#define Z_SECTION_ANNOTATED 1
#endif
#ifdef Z_SECTION_ANNOTATED
#include <sanitizer/tsan_interface.h>
#endif

class ZCriticalSection : public ZLockable {
public:
#ifdef Z_SECTION_ANNOTATED
  ZCriticalSection() { __tsan_mutex_create(this, __tsan_mutex_write_reentrant); }
  ~ZCriticalSection() override { __tsan_mutex_destroy(this, 0); }
#else
  ZCriticalSection() = default;
#endif
  ZCriticalSection(const ZCriticalSection&) = delete;
  ZCriticalSection& operator=(const ZCriticalSection&) = delete;

  // wait true: blocks until held, true. wait false: true when the section was free or is
  // already held by the calling thread. exclusive and spin are ignored.
  bool Lock(bool wait, bool /*exclusive*/ = true, bool /*spin*/ = false) override {
#ifdef SORVELIN_RT_GUARD
    if (wait && !IsHeldByCurrentThread()) ZRealTimeGuard::NoteWait(this, "critical section");
#endif
#ifdef Z_SECTION_ANNOTATED
    const unsigned flags = wait ? 0u : __tsan_mutex_try_lock;
    __tsan_mutex_pre_lock(this, flags);
    const bool held = Take(wait);
    __tsan_mutex_post_lock(this, held ? flags : flags | __tsan_mutex_try_lock_failed, 0);
#else
    const bool held = Take(wait);
#endif
#ifdef SORVELIN_RT_GUARD
    if (!wait) ZRealTimeGuard::NoteTry(this, held, "critical section");
#endif
    return held;
  }

  void Unlock(bool /*exclusive*/ = true) override {
    // Anyone but the holder would release a hold that is not theirs.
    if (!IsHeldByCurrentThread()) return;
#ifdef Z_SECTION_ANNOTATED
    __tsan_mutex_pre_unlock(this, 0);
    Release();
    __tsan_mutex_post_unlock(this, 0);
#else
    Release();
#endif
  }

  // True when the calling thread holds the section.
  bool IsHeldByCurrentThread() const { return (state_.load(std::memory_order_relaxed) & kOwnerBits) == ZThisThread::Id(); }
#ifdef SORVELIN_RT_GUARD
  uint32_t GuardHolder() const override { return state_.load(std::memory_order_relaxed) & kOwnerBits; }
#endif

protected:
  // The section's own take and release, without ThreadSanitizer's announcement (Lock and
  // Unlock make it).
  bool Take(bool wait) {
    const uint32_t me = ZThisThread::Id();
    uint32_t seen = state_.load(std::memory_order_relaxed);
    if (seen == 0 && state_.compare_exchange_strong(seen, me, std::memory_order_acquire, std::memory_order_relaxed)) {
      depth_ = 1;
      return true;
    }
    // Only the holder can find its own id in the word.
    if ((seen & kOwnerBits) == me) {
      ++depth_;
      return true;
    }
    if (!wait) return false;
    LockContended(me);
    return true;
  }
  void Release() {
    if (--depth_ > 0) return;
    if (state_.exchange(0, std::memory_order_release) & kSleepers) WakeSleeper();
  }

private:
  // Kernel thread ids stay below 2^22, so the top bit is free to mark sleepers.
  static constexpr uint32_t kSleepers = 0x80000000u;
  static constexpr uint32_t kOwnerBits = ~kSleepers;

  void LockContended(uint32_t me);
  void WakeSleeper();

  // 0 when free, else the holder's thread id, with kSleepers when a thread may sleep on it.
  // Taken with acquire and given back with release: that orders the holders' sections.
  std::atomic<uint32_t> state_{0};
  int32_t depth_ = 0;  // the holder's count, touched by the holder only
};
