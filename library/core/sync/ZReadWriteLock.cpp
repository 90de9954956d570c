#include "library/core/sync/ZReadWriteLock.h"

#include "library/platform/ZThisThread.h"

#include <cstring>
#include <mutex>

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

// Polls per step and pauses before each poll.
struct SpinStep {
  int polls;
  int pauses;
};
constexpr SpinStep kSteps[] = {{64, 0}, {256, 1}, {256, 4}};
constexpr SpinStep kLastSpinningStep = {256, 16};

} // namespace

bool ZReadWriteLock::Lock(bool wait, bool exclusive, bool spin) {
  uint32_t me = ZThisThread::Id();
#ifdef SORVELIN_RT_GUARD
  // A sole reader's exclusive request waits for readers that may come: not a re-entry.
  if (wait && owner_.load(kRelaxed) != me && (exclusive || SharedHolds() == 0))
    ZRealTimeGuard::NoteWait(this, "read-write lock");
  const bool held = Take(me, wait, exclusive, spin);
  if (!wait) ZRealTimeGuard::NoteTry(this, held, "read-write lock");
  return held;
#else
  return Take(me, wait, exclusive, spin);
#endif
}

bool ZReadWriteLock::Take(uint32_t me, bool wait, bool exclusive, bool spin) {
  if (exclusive) return LockExclusive(me, wait, spin);
  return TryFastShared(me) || LockShared(me, wait, spin);
}

#ifdef SORVELIN_RT_GUARD
uint32_t ZReadWriteLock::GuardHolder() const {
  if (const uint32_t owner = owner_.load(kRelaxed)) return owner;
  if (const uint32_t lone = uint32_t(fast_.load(std::memory_order_acquire))) return lone;
  std::lock_guard<ZInnerSpinLock> lock(inner_);
  return readers_.Count() > 0 ? readers_[0].thread : 0;
}
#endif

bool ZReadWriteLock::TryFastShared(uint32_t me) {
  uint64_t word = 0;
  if (fast_.compare_exchange_strong(word, kOneHold | me, std::memory_order_acquire, kRelaxed)) return true;
  // A closed word names no thread, so only the lone reader itself re-enters here.
  while (uint32_t(word) == me) {
    if (fast_.compare_exchange_weak(word, word + kOneHold, std::memory_order_acquire, kRelaxed)) return true;
  }
  return false;
}

bool ZReadWriteLock::TryFastUnlock(uint32_t me) {
  uint64_t word = fast_.load(kRelaxed);
  while (uint32_t(word) == me) {
    // Nobody sleeps while the word is open, so there is no one to wake.
    const uint64_t next = (word >> 32) == 1 ? 0 : word - kOneHold;
    if (fast_.compare_exchange_weak(word, next, std::memory_order_release, kRelaxed)) return true;
  }
  return false;
}

void ZReadWriteLock::CloseFastPath() {
  if (fast_.load(kRelaxed) == kClosed) return;  // only changed under inner_ while closed
  const uint64_t word = fast_.exchange(kClosed, std::memory_order_acq_rel);
  // The word is open only while the table is empty, so the reader becomes its first entry.
  if (uint32_t(word) != 0) {
    readers_.SetCount(1);
    readers_[0] = ZReaderEntry{uint32_t(word), int32_t(word >> 32)};
  }
}

void ZReadWriteLock::ReopenFastPathIfFree() {
  if (readers_.Count() == 0 && owner_.load(kRelaxed) == 0 && waitingWriters_.load(kRelaxed) == 0)
    fast_.store(0, std::memory_order_release);
}

template <class Poll, class Ready>
void ZReadWriteLock::WaitRound(bool spin, Poll& poll, Ready& ready) {
  auto run = [&](SpinStep step) {
    for (int i = 0; i < step.polls; ++i) {
      for (int p = 0; p < step.pauses; ++p) ZThisThread::Pause();
      if (poll()) return true;
    }
    return false;
  };
  for (SpinStep step : kSteps) {
    if (run(step)) return;
  }
  if (spin) {
    run(kLastSpinningStep);
    return;
  }
  std::unique_lock<ZInnerSpinLock> lock(inner_);
  ++sleepers_;
  changed_.wait(lock, ready);
  --sleepers_;
}

bool ZReadWriteLock::LockExclusive(uint32_t me, bool wait, bool spin) {
  if (owner_.load(kRelaxed) == me) {
    // Only the owner writes the count, so no locked instruction is needed.
    recursion_.store(recursion_.load(kRelaxed) + 1, kRelaxed);
    return true;
  }
  auto poll = [&] {
    if (owner_.load(kRelaxed) != 0) return false;
    std::lock_guard<ZInnerSpinLock> lock(inner_);
    CloseFastPath();
    return ReadersAdmitWriter(me);
  };
  auto ready = [&] { return owner_.load(kRelaxed) == 0 && ReadersAdmitWriter(me); };
  // Counted as waiting from the first refusal on; a writer admitted at once is never seen
  // waiting by anyone who looks under the inner lock.
  bool counted = false;
  for (;;) {
    {
      std::lock_guard<ZInnerSpinLock> lock(inner_);
      CloseFastPath();
      if (owner_.load(kRelaxed) == 0 && ReadersAdmitWriter(me)) {
        if (counted) waitingWriters_.fetch_sub(1);
        recursion_.store(1, kRelaxed);
        owner_.store(me, kRelaxed);
        return true;
      }
      if (!wait) {
        if (counted) waitingWriters_.fetch_sub(1);
        ReopenFastPathIfFree();
        return false;
      }
      if (!counted) waitingWriters_.fetch_add(1);
      counted = true;
    }
    WaitRound(spin, poll, ready);
  }
}

bool ZReadWriteLock::LockShared(uint32_t me, bool wait, bool spin) {
  if (owner_.load(kRelaxed) == me) {
    std::lock_guard<ZInnerSpinLock> lock(inner_);
    CloseFastPath();
    AddSharedHold(me, FindReader(me));
    return true;
  }
  // While waiting, every other run of eight polls lets this reader past waiting writers.
  uint32_t polls = 0;
  bool waiting = false;
  auto inWindow = [&] { return polls % 16 >= 8; };
  auto poll = [&] {
    ++polls;
    if (owner_.load(kRelaxed) != 0) return false;
    if (waitingWriters_.load(kRelaxed) == 0 || inWindow()) return true;
    std::lock_guard<ZInnerSpinLock> lock(inner_);
    CloseFastPath();
    return FindReader(me) >= 0;
  };
  auto ready = [&] { return owner_.load(kRelaxed) == 0; };
  for (;;) {
    {
      std::lock_guard<ZInnerSpinLock> lock(inner_);
      CloseFastPath();
      if (owner_.load(kRelaxed) == 0) {
        int32_t at = FindReader(me);
        if (waitingWriters_.load(kRelaxed) == 0 || at >= 0 || (waiting && inWindow())) {
          AddSharedHold(me, at);
          return true;
        }
      }
      if (!wait) {
        ReopenFastPathIfFree();
        return false;
      }
    }
    waiting = true;
    WaitRound(spin, poll, ready);
  }
}

void ZReadWriteLock::Unlock(bool exclusive) {
  uint32_t me = ZThisThread::Id();
  if (exclusive) {
    // Only the owner gives back exclusive holds: a stray unlock from another thread must
    // not end the owner's hold. Only the owner changes the count while it owns the lock.
    if (owner_.load(kRelaxed) != me) return;
    if (const int32_t holds = recursion_.load(kRelaxed); holds > 1) {
      recursion_.store(holds - 1, kRelaxed);
      return;
    }
    std::lock_guard<ZInnerSpinLock> lock(inner_);
    recursion_.store(0, kRelaxed);
    owner_.store(0, kRelaxed);
    ReopenFastPathIfFree();
    NotifyChange();
    return;
  }
  if (TryFastUnlock(me)) return;
  std::lock_guard<ZInnerSpinLock> lock(inner_);
  int32_t at = FindReader(me);
  if (at < 0) return;
  if (--readers_[at].holds > 0) return;
  // As RemoveAt(at, true), without the general move when the entry is the last one.
  const int32_t last = readers_.Count() - 1;
  if (at != last) std::memmove(&readers_[at], &readers_[at + 1], sizeof(ZReaderEntry) * size_t(last - at));
  readers_.SetCount(last);
  ReopenFastPathIfFree();
  NotifyChange();
}

int32_t ZReadWriteLock::FindReader(uint32_t thread) const {
  for (int32_t i = 0; i < readers_.Count(); ++i) {
    if (readers_[i].thread == thread) return i;
  }
  return -1;
}

bool ZReadWriteLock::ReadersAdmitWriter(uint32_t me) const {
  int32_t n = readers_.Count();
  return n == 0 || (n == 1 && readers_[0].thread == me);
}

void ZReadWriteLock::AddSharedHold(uint32_t me, int32_t at) {
  if (at >= 0) {
    ++readers_[at].holds;
    return;
  }
  // Grows exactly as Append would, without the general insertion.
  const int32_t n = readers_.Count();
  readers_.SetCount(n + 1);
  readers_[n] = ZReaderEntry{me, 1};
}

void ZReadWriteLock::NotifyChange() {
  if (sleepers_ > 0) changed_.notify_all();
}

int32_t ZReadWriteLock::ReaderThreads() const {
  std::lock_guard<ZInnerSpinLock> lock(inner_);
  return readers_.Count() + (uint32_t(fast_.load(std::memory_order_acquire)) != 0 ? 1 : 0);
}

int32_t ZReadWriteLock::ReaderTableCapacity() const {
  std::lock_guard<ZInnerSpinLock> lock(inner_);
  return readers_.Capacity();
}

bool ZReadWriteLock::ReaderTableIsInline() const {
  std::lock_guard<ZInnerSpinLock> lock(inner_);
  return readers_.IsInline();
}

int32_t ZReadWriteLock::SharedHolds() const {
  const uint32_t me = ZThisThread::Id();
  const uint64_t word = fast_.load(std::memory_order_acquire);
  if (uint32_t(word) == me) return int32_t(word >> 32);
  std::lock_guard<ZInnerSpinLock> lock(inner_);
  int32_t at = FindReader(me);
  return at < 0 ? 0 : readers_[at].holds;
}
