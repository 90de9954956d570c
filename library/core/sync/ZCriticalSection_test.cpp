#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/core/string/testing/ZThrownMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// Whether another thread could take the lock right now (it gives it back at once).
bool FreeForOtherThreads(ZLockable& lock) {
  bool took = false;
  std::thread([&] {
    took = lock.Lock(false, true, false);
    if (took) lock.Unlock(true);
  }).join();
  return took;
}

// Whether the thread of this process with kernel id `tid` is asleep (its state in /proc).
bool SleepsInTheKernel(uint32_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  const std::string text{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
  // The state follows the command name, which is in parentheses and may hold any character.
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

TEST(ZCriticalSectionThreads, ReentrantAndTryFailsForOtherThreads) {
  ZCriticalSection section;
  EXPECT_TRUE(section.Lock(true));
  EXPECT_TRUE(section.Lock(false));  // the holder gets it again without waiting
  EXPECT_FALSE(FreeForOtherThreads(section));
  section.Unlock();
  EXPECT_FALSE(FreeForOtherThreads(section));
  section.Unlock();
  EXPECT_TRUE(FreeForOtherThreads(section));
}

TEST(ZCriticalSectionThreads, UnlockByAnotherThreadReleasesNothing) {
  ZCriticalSection section;
  section.Lock(true);
  std::thread([&] { section.Unlock(); }).join();
  EXPECT_TRUE(section.IsHeldByCurrentThread());
  EXPECT_FALSE(FreeForOtherThreads(section));
  section.Unlock();
  EXPECT_TRUE(FreeForOtherThreads(section));
}

TEST(ZCriticalSectionThreads, WaiterBlocksUntilTheLastHoldIsGivenBack) {
  ZCriticalSection section;
  section.Lock(true);
  section.Lock(true);
  std::atomic<bool> entered{false};
  std::atomic<uint32_t> waiterId{0};
  std::thread waiter([&] {
    waiterId = ZThisThread::Id();
    section.Lock(true);
    entered = true;
    section.Unlock();
  });
  // The waiter has spun out and sleeps in the kernel.
  while (waiterId == 0 || !SleepsInTheKernel(waiterId)) ZThisThread::Yield();
  section.Unlock();
  // One hold is left: the section stays this thread's and the waiter sleeps on.
  EXPECT_TRUE(section.IsHeldByCurrentThread());
  EXPECT_FALSE(entered);
  section.Unlock();
  waiter.join();
  EXPECT_TRUE(entered);
  EXPECT_TRUE(FreeForOtherThreads(section));
}

// Threads take the section by waiting, by trying and re-entrantly, some holding it across a
// yield so that the others spin out and sleep: no two are ever inside, every increment
// counts, and a lost wake would hang here. The counters are plain: only the section orders
// them (ThreadSanitizer checks that).
TEST(ZCriticalSectionThreads, ContendedHoldsExcludeEachOther) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 20000;
  ZCriticalSection section;
  int inside = 0;
  int overlaps = 0;
  long total = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        if ((i + t) % 3 == 0) {
          while (!section.Lock(false)) std::this_thread::yield();
        } else {
          section.Lock(true);
        }
        if (++inside != 1) ++overlaps;
        if (i % 5 == 0) {
          section.Lock(true);
          ++total;
          section.Unlock();
        } else {
          ++total;
        }
        if (i % 64 == 0) std::this_thread::yield();
        --inside;
        section.Unlock();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(total, long(kThreads) * kRounds);
  EXPECT_TRUE(FreeForOtherThreads(section));
}

TEST(ZScopedLockThreads, BusyLockThatMayNotWaitThrowsAndHoldsNothing) {
  ZCriticalSection section;
  section.Lock(true);
  std::thread([&] {
    EXPECT_EQ(ZThrownMessage([&] { ZScopedLock attempt(section, false, true); }), "Could not acquire lock.");
    EXPECT_FALSE(section.IsHeldByCurrentThread());
  }).join();
  section.Unlock();
  EXPECT_TRUE(FreeForOtherThreads(section));
}

TEST(ZScopedLockThreads, GuardHoldsForItsScope) {
  ZCriticalSection section;
  {
    ZScopedLock hold(section);
    EXPECT_TRUE(hold.IsHolding());
    EXPECT_FALSE(FreeForOtherThreads(section));
  }
  EXPECT_TRUE(FreeForOtherThreads(section));
}

TEST(ZScopedLock, NullLockableNeitherLocksNorThrows) {
  ZLockable* none = nullptr;
  ZScopedLock guard(none, false, true);
  EXPECT_FALSE(guard.IsHolding());
}

} // namespace
