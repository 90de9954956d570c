// ZGuardedFloats.h
//
// Test-only: float storage between two inaccessible pages, so that a kernel that reads
// one element before or after the block it was given faults at once (in any build).
//
//   ZGuardedFloats g(17);
//   float* in = g.AtEnd();      // in[16] is the last readable float
//   float* x = g.AtStart();     // x[-1] faults
#pragma once

#include "library/platform/ZVirtualMemory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

class ZGuardedFloats {
public:
  explicit ZGuardedFloats(size_t count) : count_(count) {
    ZVirtualMemory& vm = ZVirtualMemory::Current();
    page_ = vm.PageSize();
    inner_ = (count * sizeof(float) + page_ - 1) / page_ * page_;
    if (inner_ == 0) inner_ = page_;
    base_ = static_cast<char*>(vm.Reserve(inner_ + 2 * page_));
    EXPECT_NE(base_, nullptr);
    EXPECT_TRUE(vm.Commit(base_, page_, inner_));
  }
  ~ZGuardedFloats() { ZVirtualMemory::Current().Release(base_); }
  ZGuardedFloats(const ZGuardedFloats&) = delete;
  ZGuardedFloats& operator=(const ZGuardedFloats&) = delete;

  // count floats whose last one ends the readable pages.
  float* AtEnd() { return reinterpret_cast<float*>(base_ + page_ + inner_) - count_; }
  // count floats whose first one starts the readable pages.
  float* AtStart() { return reinterpret_cast<float*>(base_ + page_); }

private:
  size_t count_;
  size_t page_ = 0;
  size_t inner_ = 0;
  char* base_ = nullptr;
};
