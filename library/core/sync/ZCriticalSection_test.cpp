#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/core/string/testing/ZThrownMessage.h"

#include <gtest/gtest.h>

#include <thread>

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
