// ZLinearRampArray.h
//
// The jump ramps of the modulation effects (chorus, flanger, phaser), one per rendered
// channel, in a small array with two records inline: mono and stereo allocate nothing.
// A ramp remembers the last two values of the curve it smooths; when its owner marks a
// jump (a regenerated LFO wavetable), the next block starts with the difference between
// the linear continuation of those two values and its first value, which fades to 0
// linearly over the ramp length.
//
//   ZLinearRampArray ramps;
//   ramps.Setup(2, rate);               // one-second corrections, state cleared
//   ramps[0].Active = 1;                // the curve jumps at the next block
//   ramps[0].Apply(lfo, n);
//
// Not synchronised; Setup allocates beyond two records (set-up only), Apply never.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

struct ZLinearRamp {
  float LastButOne = 0.0f;   // the curve's last two values (after correction)
  float Last = 0.0f;
  float Correction = 0.0f;   // added to the next value
  float Step = 0.0f;         // per value
  uint8_t Active = 0;        // a jump is pending
  int32_t Counter = 0;       // values left to correct
  double ReciprocalLength = 0.0;
  int32_t Length = 0;        // samples

  // Adds the running correction to the first values of the block (a pending jump starts
  // one first), then remembers the block's last two values: a one-value block shifts
  // them. All ramp arithmetic in single precision; nothing for n <= 0.
  void Apply(double* block, int32_t n);
  void Apply(float* block, int32_t n);
};

class ZLinearRampArray : public ZInlineArray<ZLinearRamp, 2, ZArrayHeap::kAligned> {
public:
  // Holds n ramps (capacity: n below 3, else its power of two; grown only when too small
  // while growing, set exactly when shrinking) and initialises every one for `length`
  // samples: values 0, inactive, counter 0, reciprocal 1 / length, length truncated.
  void Setup(int32_t n, double length);
};
