// ZDelayLine.h
//
// Delays a float signal by a whole number of samples through a ring (ZRingBuffer).
// Its length may change while audio runs: the stored audio is stretched or squeezed to
// the new length (linear interpolation, oldest sample first), so a latency change makes
// no gap and no click. A line asked for a length of 0 or less passes audio through and
// keeps what it stored.
//
//   ZDelayLine line;
//   line.SetLength(latency);                 // set-up
//   line.Process(input, output, frames);     // output = input, latency samples later
//
// Not synchronised: a line belongs to one channel of its owner; the owner changes the
// length during its set-up, under its lock. SetLength allocates only when the line grows
// beyond its storage (and when a line of 1,250,000 samples or more shrinks); Process and
// ProcessInPlace never allocate and never lock.
#pragma once

#include "library/dsp/ZRingBuffer.h"

class ZDelayLine : public ZRingBuffer {
public:
  ZDelayLine() = default;

  // Sets the delay to max(1, n) samples and remembers n (0 or less: pass-through). The
  // content is unrolled oldest first and resampled to the new length. True when the
  // ring length changed; false (content and position untouched) when it did not.
  bool SetLength(int32_t n);
  // output[i] = the sample that entered `length` samples earlier (zeros at first); the
  // same as ProcessInPlace when input is output (other overlaps are not supported). A
  // pass-through line copies input to output.
  void Process(const float* input, float* output, int32_t count);
  // The same delay applied in place, through a stack scratch area of 128 samples.
  void ProcessInPlace(float* buffer, int32_t count);
  // Rotates the ring so that the oldest sample is at index 0 and the position is 0.
  void Linearize();
  // Linearize after making room for length + position samples (the storage grows to the
  // next power of two at or above that sum); a position of 0 changes nothing.
  void Unroll();

  // Shorter lines keep their storage; from this length on shrinking gives it back.
  static constexpr int32_t kShrinkStorageFrom = 1250000;

private:
  // Copies `count` samples of the ring from the position on (wrapping once) to `out`.
  void ReadRing(float* out, int32_t count) const;
  // Copies `count` samples from `in` into the ring from the position on (wrapping once)
  // and advances the position.
  void WriteRing(const float* in, int32_t count);
};
