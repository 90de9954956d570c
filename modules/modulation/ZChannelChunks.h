// ZChannelChunks.h
//
// Runs a module's block in chunks of at most the length its buffers were reserved for:
// the channel lists (bus after bus, as the plug-in core lays them out) are moved along
// the block into lists reserved here, so a host block of any length never makes a module
// grow a buffer on the audio thread. A block that fits runs as it is.
//
//   chunks_.Reserve(inputBuses * stride, outputBuses * stride);       // set-up
//   chunks_.Run(inputs, outputs, count, capacity_,
//               [this](float** in, float** out, int32_t n) { ProcessChunk(in, out, n); });
//
// Reserve allocates (set-up thread); Run is for the audio thread: no allocation, no lock.
// Null channel entries stay null.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <algorithm>
#include <cstdint>

class ZChannelChunks {
public:
  void Reserve(int32_t inputSlots, int32_t outputSlots) {
    inputs_.SetCount(std::max(inputSlots, 0));
    outputs_.SetCount(std::max(outputSlots, 0));
  }
  int32_t InputSlots() const { return inputs_.Count(); }
  int32_t OutputSlots() const { return outputs_.Count(); }

  // chunk(inputs, outputs, n) over the block; the caller's lists must hold at least the
  // reserved slot counts (a null list passes as null). A capacity below 1 runs nothing.
  template <class Chunk>
  void Run(float** inputs, float** outputs, int32_t count, int32_t capacity, Chunk&& chunk) {
    if (count <= 0 || capacity <= 0) return;
    if (count <= capacity) {
      chunk(inputs, outputs, count);
      return;
    }
    for (int32_t first = 0; first < count; first += capacity) {
      const int32_t n = std::min(capacity, count - first);
      float** in = Move(inputs_, inputs, first);
      float** out = Move(outputs_, outputs, first);
      chunk(in, out, n);
    }
  }

private:
  static float** Move(ZInlineArray<float*, 16>& into, float** from, int32_t first) {
    if (!from) return nullptr;
    for (int32_t i = 0; i < into.Count(); ++i) into[i] = from[i] ? from[i] + first : nullptr;
    return into.Items();
  }

  ZInlineArray<float*, 16> inputs_;
  ZInlineArray<float*, 16> outputs_;
};
