// ZScratchPoolWatch.h
//
// Shows whether code borrowed from the process-wide scratch pool (ZTempBuffer): while a
// watch lives it holds every free block of every size class, so a borrow meanwhile finds
// none, has a block made, and gives that block back to the free list, where Borrowed()
// counts it.
//
//   ZScratchPoolWatch watch;
//   filter.Process(state, in, out, frames);
//   EXPECT_EQ(watch.Borrowed(), 0);
//
// Tests only. A borrow on any thread while the watch lives counts.
#pragma once

#include "library/core/containers/ZTempBuffer.h"

#include <cstdint>
#include <vector>

class ZScratchPoolWatch {
public:
  ZScratchPoolWatch() {
    for (int32_t sizeClass = -1; sizeClass < kClasses; ++sizeClass)
      // Every large block exceeds the largest class, so the first free one serves.
      while (ZTempBuffer::FreeCount(sizeClass) > 0) held_.push_back(ZTempBuffer::AcquireBlock(BytesOf(sizeClass)));
  }
  ~ZScratchPoolWatch() {
    for (ZTempBlock* block : held_) ZTempBuffer::ReleaseBlock(block);
  }
  ZScratchPoolWatch(const ZScratchPoolWatch&) = delete;
  ZScratchPoolWatch& operator=(const ZScratchPoolWatch&) = delete;

  // Blocks borrowed and given back since the watch began.
  int32_t Borrowed() const {
    int32_t free = 0;
    for (int32_t sizeClass = -1; sizeClass < kClasses; ++sizeClass) free += ZTempBuffer::FreeCount(sizeClass);
    return free;
  }

private:
  static constexpr int32_t kClasses = 5;
  static int32_t BytesOf(int32_t sizeClass) { return sizeClass < 0 ? 65537 : 256 << (2 * sizeClass); }

  std::vector<ZTempBlock*> held_;
};
