/*
 * Checks the count's limits on one thread, then the handover of a count between two.
 */
#include "library/platform/ZSemaphore.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ZSemaphore, TryTakesOnlyWhatIsThereAndMaximumHolds) {
  ZSemaphore s(0, 2);
  EXPECT_FALSE(s.Acquire(false));
  EXPECT_TRUE(s.Release());
  EXPECT_TRUE(s.Release());
  EXPECT_FALSE(s.Release());  // would pass the maximum
  EXPECT_FALSE(s.Release(0));
  EXPECT_EQ(s.Count(), 2);
  EXPECT_TRUE(s.Acquire(false));
  EXPECT_TRUE(s.Acquire(false));
  EXPECT_FALSE(s.Acquire(false));
}

TEST(ZSemaphoreThreads, WaitingAcquireWakesOnRelease) {
  ZSemaphore s(0, 65535);
  std::thread consumer([&] { EXPECT_TRUE(s.Acquire(true)); });
  // The release may come before the consumer starts waiting; the stored count then lets it
  // through, so either order ends at 0.
  EXPECT_TRUE(s.Release());
  consumer.join();
  EXPECT_EQ(s.Count(), 0);
}

} // namespace
