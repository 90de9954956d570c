// ZAllocationCounter.h
//
// Counts heap allocations (malloc family and operator new) made on the calling thread
// since construction. Linked only into tests and benchmarks.
//
//   ZAllocationCounter counter;
//   Process(block);
//   EXPECT_EQ(counter.Count(), 0);
#pragma once

#include <cstdint>

class ZAllocationCounter {
public:
  ZAllocationCounter();
  // Allocations on this thread since construction (or the last Reset).
  int64_t Count() const;
  void Reset();

  // All allocations made on the calling thread since it started.
  static int64_t ThreadTotal();

private:
  int64_t start_;
};
