/*
 * Checks the read-write lock's rules with real threads: upgrade, re-entry, the precedence of
 * waiting writers, surplus unlocks and growth of the reader table. Because holds belong to
 * threads, refusals are mostly probed through a helper that runs a non-waiting request on a fresh
 * thread and joins it. Where a writer has to be blocked first, the test spins on WaitingWriters
 * instead of sleeping, so its outcome does not hang on timing.
 */
#include "library/core/sync/ZReadWriteLock.h"
#include "library/core/sync/ZScopedLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr bool kShared = false, kExclusive = true;

// Runs `body` on a thread of its own and returns its result.
template <class F>
bool OnOtherThread(F body) {
  // A plain bool is enough: the join orders the thread's write before the read in the return.
  bool result = false;
  std::thread([&] { result = body(); }).join();
  return result;
}

// A thread that holds a shared hold until told to let go.
class Reader {
public:
  // The constructor returns after the thread has reported its hold, so a test can count this
  // reader at once.
  explicit Reader(ZReadWriteLock& lock) : thread_([this, &lock] {
      lock.Lock(true, kShared);
      holding_.store(true);
      while (!release_.load()) std::this_thread::yield();
      lock.Unlock(kShared);
    }) {
    while (!holding_.load()) std::this_thread::yield();
  }
  // The thread unlocks before it ends, so after the join its shared hold is gone.
  ~Reader() {
    release_.store(true);
    thread_.join();
  }

private:
  std::atomic<bool> holding_{false}, release_{false};
  // Declared after the flags because members are initialised in that order: the thread uses both
  // flags as soon as it starts.
  std::thread thread_;
};

TEST(ZReadWriteLockThreads, SoleReaderUpgradesButNotWithASecondReader) {
  ZReadWriteLock lock;
  ASSERT_TRUE(lock.Lock(true, kShared));
  {
    Reader second(lock);
    // Refused because the other reader would lose its exclusion from writers. A failed try must
    // leave nothing behind, neither a waiting writer, which would keep new readers out, nor an
    // owner.
    EXPECT_FALSE(lock.Lock(false, kExclusive));
    EXPECT_EQ(lock.WaitingWriters(), 0);
    EXPECT_EQ(lock.Owner(), 0u);
  }
  ASSERT_TRUE(lock.Lock(false, kExclusive));  // alone again: the upgrade succeeds
  EXPECT_NE(lock.Owner(), 0u);
  EXPECT_EQ(lock.SharedHolds(), 1);            // the shared hold is kept
  EXPECT_FALSE(OnOtherThread([&] { return lock.Lock(false, kShared); }));
  // Dropping the exclusive hold first turns the thread back into a plain reader, and the second
  // unlock then empties the lock.
  lock.Unlock(kExclusive);
  lock.Unlock(kShared);
  EXPECT_EQ(lock.ReaderThreads(), 0);
  EXPECT_TRUE(OnOtherThread([&] {
    bool ok = lock.Lock(false, kExclusive);
    lock.Unlock(kExclusive);
    return ok;
  }));
}

// A lone reader's holds are kept outside the table until another request comes; they
// must survive the move into the table and count as before.
TEST(ZReadWriteLockThreads, LoneReaderKeepsItsHoldsWhenAnotherThreadAsks) {
  ZReadWriteLock lock;
  auto tryWriter = [&] {
    return OnOtherThread([&] {
      bool ok = lock.Lock(false, kExclusive);
      if (ok) lock.Unlock(kExclusive);
      return ok;
    });
  };
  ASSERT_TRUE(lock.Lock(false, kShared));
  ASSERT_TRUE(lock.Lock(false, kShared));
  EXPECT_EQ(lock.SharedHolds(), 2);
  EXPECT_EQ(lock.ReaderThreads(), 1);
  // SharedHolds answers for the calling thread, so another thread sees 0 while this one sees 2.
  EXPECT_FALSE(OnOtherThread([&] { return lock.SharedHolds() != 0; }));
  std::thread([&] { lock.Unlock(kShared); }).join();  // not that thread's hold: ignored
  EXPECT_EQ(lock.SharedHolds(), 2);

  EXPECT_FALSE(tryWriter());
  EXPECT_EQ(lock.WaitingWriters(), 0);
  EXPECT_EQ(lock.SharedHolds(), 2);
  EXPECT_EQ(lock.ReaderThreads(), 1);
  // Goes from two holds to one. The writer must still be refused here, which shows that both holds
  // were carried over and not merged into one.
  lock.Unlock(kShared);
  EXPECT_FALSE(tryWriter());
  lock.Unlock(kShared);
  EXPECT_EQ(lock.ReaderThreads(), 0);
  EXPECT_TRUE(tryWriter());

  // Free again: a new lone reader keeps writers out just the same.
  ASSERT_TRUE(lock.Lock(false, kShared));
  EXPECT_FALSE(tryWriter());
  EXPECT_TRUE(lock.Lock(false, kExclusive));  // and is still the sole reader
  EXPECT_EQ(lock.SharedHolds(), 1);
  lock.Unlock(kExclusive);
  lock.Unlock(kShared);
  EXPECT_EQ(lock.ReaderThreads(), 0);
  EXPECT_TRUE(tryWriter());
}

TEST(ZReadWriteLockThreads, OwnerReentersAndStaysOwnerUntilTheLastExclusiveUnlock) {
  ZReadWriteLock lock;
  ASSERT_TRUE(lock.Lock(true, kExclusive));
  ASSERT_TRUE(lock.Lock(false, kExclusive));
  ASSERT_TRUE(lock.Lock(false, kShared));
  // Two exclusive locks give 2; the owner's shared lock in between is not counted here. After one
  // exclusive unlock the count is 1 and the thread is still the owner.
  EXPECT_EQ(lock.Recursion(), 2);
  lock.Unlock(kShared);
  lock.Unlock(kExclusive);
  EXPECT_NE(lock.Owner(), 0u);
  EXPECT_FALSE(OnOtherThread([&] { return lock.Lock(false, kShared); }));
  lock.Unlock(kExclusive);
  EXPECT_EQ(lock.Owner(), 0u);
  EXPECT_TRUE(OnOtherThread([&] {
    bool ok = lock.Lock(false, kShared);
    lock.Unlock(kShared);
    return ok;
  }));
}

TEST(ZReadWriteLockThreads, WaitingWriterKeepsNewReadersOutButNotExistingOnes) {
  ZReadWriteLock lock;
  ASSERT_TRUE(lock.Lock(true, kShared));
  std::atomic<bool> writerIn{false};
  // Blocks on the main thread's shared hold until both of that thread's holds are given back
  // below.
  std::thread writer([&] {
    lock.Lock(true, kExclusive);
    writerIn.store(true);
    lock.Unlock(kExclusive);
  });
  while (lock.WaitingWriters() == 0) std::this_thread::yield();

  // Only shared holds exist at this point, so it is the waiting writer that makes this try fail.
  EXPECT_FALSE(OnOtherThread([&] { return lock.Lock(false, kShared); }));
  ASSERT_TRUE(lock.Lock(false, kShared));  // this thread already reads
  EXPECT_EQ(lock.SharedHolds(), 2);
  EXPECT_FALSE(writerIn.load());
  lock.Unlock(kShared);
  lock.Unlock(kShared);
  writer.join();
  EXPECT_TRUE(writerIn.load());
  EXPECT_EQ(lock.WaitingWriters(), 0);
}

TEST(ZReadWriteLockThreads, WaitingReaderGetsPastAWaitingWriterInItsTurn) {
  ZReadWriteLock lock;
  ASSERT_TRUE(lock.Lock(true, kShared));
  std::thread writer([&] {
    lock.Lock(true, kExclusive);
    lock.Unlock(kExclusive);
  });
  while (lock.WaitingWriters() == 0) std::this_thread::yield();
  // Refused at once, but a reader that waits is let in while the writer still waits.
  EXPECT_TRUE(OnOtherThread([&] {
    bool in = lock.Lock(true, kShared);
    // Both values are read under this thread's shared hold, and the main thread has one too, so
    // the writer cannot get in between the two reads.
    bool writerStillWaits = lock.WaitingWriters() == 1 && lock.Owner() == 0;
    lock.Unlock(kShared);
    return in && writerStillWaits;
  }));
  lock.Unlock(kShared);
  writer.join();
  EXPECT_EQ(lock.Owner(), 0u);
}

TEST(ZReadWriteLockThreads, UnlocksOfHoldsTheCallerDoesNotHaveChangeNothing) {
  ZReadWriteLock lock;
  ASSERT_TRUE(lock.Lock(true, kExclusive));
  // This thread has no hold of either kind, so neither unlock may end or shorten the main thread's
  // exclusive hold.
  std::thread([&] {
    lock.Unlock(kExclusive);
    lock.Unlock(kShared);
  }).join();
  EXPECT_NE(lock.Owner(), 0u);
  EXPECT_EQ(lock.Recursion(), 1);
  EXPECT_FALSE(OnOtherThread([&] { return lock.Lock(false, kExclusive); }));
  lock.Unlock(kExclusive);
  lock.Unlock(kExclusive);  // one too many: ignored
  EXPECT_EQ(lock.Owner(), 0u);
  EXPECT_GE(lock.Recursion(), 0);
}

TEST(ZReadWriteLockThreads, ThirtyThirdReaderMovesTheTableToTheHeap) {
  ZReadWriteLock lock;
  std::vector<std::unique_ptr<Reader>> readers;
  // Each constructor waits for its hold, so exactly 32 threads are reading when the loop ends.
  for (int i = 0; i < 32; ++i) readers.push_back(std::make_unique<Reader>(lock));
  EXPECT_TRUE(lock.ReaderTableIsInline());
  EXPECT_EQ(lock.ReaderTableCapacity(), 32);
  readers.push_back(std::make_unique<Reader>(lock));
  EXPECT_FALSE(lock.ReaderTableIsInline());
  EXPECT_EQ(lock.ReaderTableCapacity(), 64);
  // Destroys the newest reader and joins its thread. That brings the count from 33 to 32, and the
  // table is expected inline again straight away.
  readers.pop_back();
  EXPECT_TRUE(lock.ReaderTableIsInline());
  EXPECT_EQ(lock.ReaderThreads(), 32);
  readers.clear();
  EXPECT_EQ(lock.ReaderTableCapacity(), 0);
}

TEST(ZReadWriteLockThreads, StressOfEightThreadsKeepsWritersAlone) {
  ZReadWriteLock lock;
  int64_t a = 0, b = 0;  // written under the exclusive hold, always equal
  std::atomic<int> broken{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        // Any four consecutive values of i contain one write turn whatever t is, so 2000 turns
        // give 500 writes per thread and 4000 in all. The offset t spreads the write turns of the
        // threads.
        if ((i + t) % 4 == 0) {
          ZScopedLock writing(lock, true, kExclusive);
          // From here until b follows, the two counters differ. The nested locks are taken inside
          // that gap, so a reader let in by a faulty re-entry would see a != b.
          ++a;
          ZScopedLock again(lock, true, kExclusive);
          ZScopedLock reading(lock, true, kShared);
          ++b;
        } else {
          ZScopedLock reading(lock, true, kShared);
          // Must succeed even while a writer waits: that writer is waiting for this thread's first
          // shared hold, so queueing behind it would deadlock.
          ZScopedLock nested(lock, true, kShared);
          if (a != b) ++broken;
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(broken.load(), 0);
  EXPECT_EQ(a, 8 * 500);
  EXPECT_EQ(a, b);
  EXPECT_EQ(lock.Owner(), 0u);
  EXPECT_EQ(lock.ReaderThreads(), 0);
  EXPECT_EQ(lock.WaitingWriters(), 0);
}

} // namespace
