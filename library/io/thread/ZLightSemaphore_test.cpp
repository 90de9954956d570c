/*
 * Checks the light semaphore's own count against that of the system semaphore beneath it. Each
 * test gives units with Unlock, takes them with Lock or LockFor, then compares the counts or adds
 * up the units taken. The system semaphore starts empty, so whatever it holds came from an Unlock
 * that found waiters counted.
 */
#include "library/io/thread/ZLightSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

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
  // The count before this call is -1, below zero, so the unit goes to the system semaphore while
  // the count rises to 0.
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

TEST(ZLightSemaphore, ATimedWaitThatEndsEmptyLeavesNoTrace) {
  ZSemaphore system(0, 65535);
  ZLightSemaphore semaphore(&system);
  EXPECT_FALSE(semaphore.LockFor(1));
  EXPECT_EQ(semaphore.Count(), 0) << "no waiter is left counted";
  // The timed wait moved the count from 0 to -1 and back to 0, so Unlock finds no waiter and skips
  // the system semaphore.
  semaphore.Unlock();
  EXPECT_EQ(semaphore.Count(), 1);
  EXPECT_EQ(system.Count(), 0) << "the unit is a free one, not one for a waiter";
  EXPECT_TRUE(semaphore.LockFor(1));
  EXPECT_EQ(semaphore.Count(), 0);
}

TEST(ZLightSemaphoreThreads, TimedWaitsNeitherLoseNorMakeUnits) {
  ZSemaphore system(0, 65535);
  ZLightSemaphore semaphore(&system);
  std::atomic<int> taken{0};
  std::atomic<bool> done{false};
  std::vector<std::thread> takers;
  for (int t = 0; t < 4; ++t) {
    takers.emplace_back([&] {
      while (!done.load()) {
        if (semaphore.LockFor(0)) taken.fetch_add(1);
      }
    });
  }
  for (int i = 0; i < 20000; ++i) {
    semaphore.Unlock();
    if (i % 64 == 0) std::this_thread::yield();
  }
  while (taken.load() < 20000 && semaphore.Count() > 0) std::this_thread::yield();
  done.store(true);
  // The takers must have ended before the units are counted, as a LockFor still under way could
  // take one unseen.
  for (std::thread& t : takers) t.join();
  // Whatever was not taken is still there, as free units or in the system semaphore.
  int left = 0;
  while (semaphore.Lock(false)) ++left;
  EXPECT_EQ(taken.load() + left, 20000);
}

} // namespace
