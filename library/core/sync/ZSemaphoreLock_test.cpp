/*
 * Checks on one thread that a try at count zero fails, directly and through the scoped guard, and
 * that Unlock needs no earlier Lock to add a count.
 */
#include "library/core/sync/ZSemaphoreLock.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/core/string/testing/ZThrownMessage.h"

#include <gtest/gtest.h>

namespace {

TEST(ZSemaphoreLock, LockTakesACountAndUnlockGivesOneBack) {
  ZSemaphore semaphore(0, 65535);
  ZSemaphoreLock lock(&semaphore);
  EXPECT_FALSE(lock.Lock(false));
  EXPECT_EQ(ZThrownMessage([&] { ZScopedLock attempt(lock, false, true); }), "Could not acquire lock.");
  lock.Unlock();
  EXPECT_EQ(semaphore.Count(), 1);
  EXPECT_TRUE(lock.Lock(true));
  EXPECT_EQ(semaphore.Count(), 0);
}

} // namespace
