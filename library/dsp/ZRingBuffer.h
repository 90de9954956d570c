// ZRingBuffer.h
//
// A circular store of float samples: the ring (32-byte-aligned storage whose allocated
// count may exceed the ring length), the ring length, the length last asked for and the
// position of the oldest sample. Owners that read and write the ring themselves size it
// with SetSize; ZDelayLine adds the delay operations over the same record.
//
//   ZRingBuffer ring;
//   ring.SetSize(5);                 // length 5, capacity 8, position 0
//   ring.Zero();                     // SetSize leaves the content as it was
//
// Not synchronised: a ring belongs to one channel of its owner. SetSize may allocate
// (set-up only); the accessors never do.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

struct ZInterpolatedRing;

class ZRingBuffer {
public:
  ZRingBuffer() = default;
  ZRingBuffer(const ZRingBuffer&) = delete;
  ZRingBuffer& operator=(const ZRingBuffer&) = delete;
  ZRingBuffer(ZRingBuffer&&) noexcept = default;
  ZRingBuffer& operator=(ZRingBuffer&&) noexcept = default;

  // Ring length max(1, n), allocated count the same (capacity the power of two not below
  // it, exactly it below 3: grown when too small, reduced when shrinking), position 0.
  // The content is kept where it fits (new samples are zero). False, nothing changed,
  // when n is the current length.
  bool SetSize(int32_t n);
  // A fixed delay's new length max(1, n) (n remembered as asked), keeping the content and
  // the storage: it only grows (a length change on the audio thread allocates nothing once
  // Reserve made room); samples it grows over are silent. The position wraps into the new
  // length.
  void SetDelayLength(int32_t n);
  // Storage for `n` samples at least, the length and content unchanged. Set-up only.
  void Reserve(int32_t n);
  // Zeroes the samples of the ring.
  void Zero();
  // Frees the storage; length, requested length and position become 0.
  void Release() noexcept {
    storage_.Free();
    delayLength_ = 0;
    requestedLength_ = 0;
    readPosition_ = 0;
  }
  // Catmull-Rom read at x + the ring's read offset behind its write index (the ring's
  // position); the ring length must be a power of two. At a whole position it returns
  // the stored sample exactly.
  static float ReadCubic(const ZInterpolatedRing& ring, double x);
  // The same read on a ring's samples given apart: c = x + read offset, the position
  // (write index) and the mask (length - 1). For loops that keep them in registers.
  static float ReadCubicAt(const float* ring, int32_t mask, int32_t position, int32_t length, double c) {
    const int32_t i = int32_t(c);
    const float t = float(c - double(i));
    const int32_t k = i + position + length;
    const float ym1 = ring[(k - 1) & mask], y0 = ring[k & mask];
    const float y1 = ring[(k + 1) & mask], y2 = ring[(k + 2) & mask];
    return ((((2.0f * y1 + ym1 + 0.5f * (-5.0f * y0 - y2 + (y2 - ym1 + 3.0f * (y0 - y1)) * t)) * t) +
             0.5f * (y1 - ym1)) * t) + y0;
  }

  // The ring length; 0 until a size is set.
  int32_t GetLength() const { return delayLength_; }
  // The length last asked for; 0 or less means no delay.
  int32_t GetRequestedLength() const { return requestedLength_; }
  // The position of the oldest sample, 0 <= position < length.
  int32_t GetPosition() const { return readPosition_; }
  void SetPosition(int32_t position) { readPosition_ = position; }
  int32_t GetCapacity() const { return storage_.Capacity(); }
  int32_t GetAllocatedCount() const { return storage_.Count(); }
  float* Samples() { return storage_.Items(); }
  const float* Samples() const { return storage_.Items(); }

protected:
  ZAlignedArray<float> storage_;
  int32_t delayLength_ = 0;
  int32_t requestedLength_ = 0;
  int32_t readPosition_ = 0;
};
