// ZRotaryBufferSet.h
//
// The rotary speaker's eighteen aligned sample buffers in six groups of three, each with
// room for eight samples inside the set; only buffers grown beyond eight hold heap
// storage, and only those are freed when the set is destroyed (last buffer first).
//
//   ZRotaryBufferSet buffers;
//   buffers.Get(5, 2).SetCount(512);          // group 5, buffer 2: on the heap now
//   buffers.Release();                        // every buffer empty again
//
// Set-up thread sizes the buffers; the audio thread uses them without growing them.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

struct ZRotaryBufferSet {
  static constexpr int32_t kGroups = 6;
  static constexpr int32_t kPerGroup = 3;
  using Buffer = ZInlineArray<float, 8, ZArrayHeap::kAligned>;

  ZRotaryBufferSet() = default;
  ~ZRotaryBufferSet() { Release(); }
  ZRotaryBufferSet(const ZRotaryBufferSet&) = delete;
  ZRotaryBufferSet& operator=(const ZRotaryBufferSet&) = delete;

  Buffer& Get(int32_t group, int32_t index) { return Buffers[group * kPerGroup + index]; }
  // From the last buffer to the first: heap storage freed, count 0.
  void Release() noexcept {
    for (int32_t i = kGroups * kPerGroup; i-- > 0;) Buffers[i].Free();
  }

  Buffer Buffers[kGroups * kPerGroup];
};
