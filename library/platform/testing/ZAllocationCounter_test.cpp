/*
 * Checks the per-thread heap counts by making a known number of calls between a counter's
 * construction and its reading, on this thread or on another.
 */
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

// Keeps the compiler from moving or dropping an allocation around the counter reads.
void* Keep(void* p) {
  asm volatile("" : : "g"(p) : "memory");
  return p;
}

TEST(ZAllocationCounter, CountsNewOnCallingThread) {
  ZAllocationCounter counter;
  int* p = static_cast<int*>(Keep(new int(5)));
  EXPECT_EQ(counter.Count(), 1);
  EXPECT_EQ(counter.Frees(), 0);
  delete p;
  EXPECT_EQ(counter.Count(), 1);
  EXPECT_EQ(counter.Frees(), 1);
  std::free(nullptr);
  EXPECT_EQ(counter.Frees(), 1);
}

TEST(ZAllocationCounter, CountsMallocFamily) {
  ZAllocationCounter counter;
  void* a = Keep(std::malloc(16));
  void* b = Keep(std::realloc(a, 4096));
  void* c = Keep(std::calloc(4, 8));
  // One each for malloc, realloc and calloc: a realloc counts as an allocation even though it
  // resizes an existing block.
  EXPECT_EQ(counter.Count(), 3);
  std::free(b);
  std::free(c);
}

TEST(ZAllocationCounter, IgnoresOtherThreads) {
  std::atomic<int> stage{0};
  std::thread worker([&] {
    while (stage.load() != 1) std::this_thread::yield();
    delete static_cast<int*>(Keep(new int(1)));
    stage.store(2);
  });
  // Built after the thread, whose creation may allocate here, and before stage 1 releases the
  // worker, so the worker's new and delete fall inside the counted span.
  ZAllocationCounter counter;
  stage.store(1);
  while (stage.load() != 2) std::this_thread::yield();
  EXPECT_EQ(counter.Count(), 0);
  worker.join();
}

TEST(ZAllocationCounter, ResetStartsAgain) {
  ZAllocationCounter counter;
  delete new int(1);
  counter.Reset();
  EXPECT_EQ(counter.Count(), 0);
}

} // namespace
