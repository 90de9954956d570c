// ZAllocationCounter.h
//
// Counts heap allocations (malloc family and operator new) and frees made on the calling
// thread since construction. Linked only into tests and benchmarks.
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
  // Frees of a block (not of null) on this thread since construction (or the last Reset).
  int64_t Frees() const;
  void Reset();

  // All allocations made on the calling thread since it started.
  static int64_t ThreadTotal();

private:
  int64_t start_;
  int64_t freeStart_;
};

// The most heap memory the whole process held at once, counted from construction (or the
// last Reset) over what it held then. Sees every thread.
//
//   ZHeapPeak peak;
//   LoadDocument(stream);
//   EXPECT_LT(peak.Bytes(), 512 << 20);
class ZHeapPeak {
public:
  ZHeapPeak();
  int64_t Bytes() const;
  void Reset();

  // Heap bytes held now.
  static int64_t LiveBytes();

private:
  int64_t start_;
};
