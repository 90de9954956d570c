// ZReadWriteLock.h
//
// A lock with shared and exclusive holds, an owner thread, re-entry and preference for
// waiting writers:
//   - the exclusive owner may lock again, shared or exclusive, and stays owner until it
//     has unlocked exclusively as often as it locked exclusively;
//   - a thread that is the only reader may take the exclusive hold (it keeps its shared
//     hold); with a second reader present an exclusive try fails;
//   - while a writer waits, a thread that holds nothing is refused a shared try, and a
//     waiting reader gets in only in every other round of polls, so neither side starves;
//   - unlocking a hold the calling thread does not have changes nothing.
// A waiting lock spins briefly in growing steps, then (unless asked to keep spinning)
// sleeps until the lock changes.
//
// A free lock takes its first reader with one atomic exchange and no table entry: that
// reader's thread and hold count sit in one word beside the table. Any other request
// moves that reader into the table first, and the word stays closed until the lock is
// free again, so every rule above holds as if the table had been used throughout.
//
//   ZReadWriteLock lock;
//   { ZScopedLock reading(lock, true, false); ... }    // shared
//   { ZScopedLock writing(lock, true, true); ... }     // exclusive
//
// Any thread. Never allocates below 33 reader threads. Waiting blocks the caller.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/sync/ZLockable.h"
#include "library/core/sync/ZSpinLock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>

// One thread's shared holds.
struct ZReaderEntry {
  uint32_t thread;
  int32_t holds;
};
using ZReaderTable = ZInlineArray<ZReaderEntry, 32, ZArrayHeap::kAligned>;

class ZReadWriteLock : public ZLockable {
public:
  ZReadWriteLock() = default;
  ZReadWriteLock(const ZReadWriteLock&) = delete;
  ZReadWriteLock& operator=(const ZReadWriteLock&) = delete;

  bool Lock(bool wait, bool exclusive, bool spin = false) override;
  void Unlock(bool exclusive) override;
#ifdef SORVELIN_RT_GUARD
  // The owner, else a reader.
  uint32_t GuardHolder() const override;
#endif

  // The state, for diagnostics and tests.
  uint32_t Owner() const { return owner_.load(std::memory_order_relaxed); }
  int32_t Recursion() const { return recursion_.load(std::memory_order_relaxed); }
  int32_t WaitingWriters() const { return waitingWriters_.load(std::memory_order_relaxed); }
  int32_t ReaderThreads() const;
  int32_t ReaderTableCapacity() const;
  bool ReaderTableIsInline() const;
  // Shared holds of the calling thread.
  int32_t SharedHolds() const;

private:
  // The word beside the table: the lone reader's thread id (0 = none) in the low half,
  // its holds above, and kClosed while the table, an owner or a waiting writer is in use.
  static constexpr uint64_t kOneHold = uint64_t(1) << 32;
  static constexpr uint64_t kClosed = uint64_t(1) << 63;
  bool TryFastShared(uint32_t me);
  bool TryFastUnlock(uint32_t me);
  // Under inner_: moves the lone reader into the table and closes the word; reopens it
  // once the lock is free.
  void CloseFastPath();
  void ReopenFastPathIfFree();

  bool Take(uint32_t me, bool wait, bool exclusive, bool spin);
  bool LockExclusive(uint32_t me, bool wait, bool spin);
  bool LockShared(uint32_t me, bool wait, bool spin);
  // Under inner_:
  int32_t FindReader(uint32_t thread) const;
  bool ReadersAdmitWriter(uint32_t me) const;
  // `at`: the caller's reader entry, or -1.
  void AddSharedHold(uint32_t me, int32_t at);
  void NotifyChange();
  // One round of waiting: polls until `poll` says the lock is worth trying, or, after the
  // spinning steps, sleeps until `ready` (tested under inner_) holds.
  template <class Poll, class Ready>
  void WaitRound(bool spin, Poll& poll, Ready& ready);

  // Guards the reader table for a few steps at a time; sleepers wait on changed_.
  mutable ZInnerSpinLock inner_;
  std::condition_variable_any changed_;
  ZReaderTable readers_;   // under inner_
  int32_t sleepers_ = 0;   // under inner_
  std::atomic<uint64_t> fast_{0};
  std::atomic<int32_t> recursion_{0};
  std::atomic<int32_t> waitingWriters_{0};
  std::atomic<uint32_t> owner_{0};  // written under inner_, polled without it
};
