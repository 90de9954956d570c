#include "library/io/thread/ZLightSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(ZLightSemaphore, CountsUnitsAndReachesTheSystemSemaphoreOnlyForWaiters) {
  ZSemaphore system(0, 65535);
  ZLightSemaphore semaphore(&system);
  semaphore.Unlock();
  semaphore.Unlock();
  EXPECT_EQ(semaphore.Count(), 2);
  EXPECT_EQ(system.Count(), 0);
  EXPECT_TRUE(semaphore.Lock(false));
  EXPECT_TRUE(semaphore.Lock(false));
  // A failed try stays counted as a waiter, so the next unit goes to the system semaphore
  // and the next taker finds it there.
  EXPECT_FALSE(semaphore.Lock(false));
  EXPECT_EQ(semaphore.Count(), -1);
  semaphore.Unlock();
  EXPECT_EQ(system.Count(), 1);
  EXPECT_TRUE(semaphore.Lock(false));
  EXPECT_EQ(system.Count(), 0);
}

TEST(ZLightSemaphoreThreads, AWaiterWakesForEachUnitGiven) {
  ZSemaphore system(0, 65535);
  ZLightSemaphore semaphore(&system);
  std::atomic<int> taken{0};
  std::thread waiter([&] {
    for (int i = 0; i < 1000; ++i) {
      EXPECT_TRUE(semaphore.Lock(true));
      taken.fetch_add(1);
    }
  });
  for (int i = 0; i < 1000; ++i) semaphore.Unlock();
  waiter.join();
  EXPECT_EQ(taken.load(), 1000);
  EXPECT_EQ(semaphore.Count(), 0);
}

} // namespace
