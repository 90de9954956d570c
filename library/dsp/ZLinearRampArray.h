// ZLinearRampArray.h
//
// The linear ramp records of the modulation effects (chorus, flanger, phaser), one per
// channel, in a small array with two records inline: mono and stereo allocate nothing.
//
//   ZLinearRampArray ramps;
//   ramps.Setup(2, 0.01 * rate);        // two ramps of 10 ms, state cleared
//
// Not synchronised; Setup allocates beyond two records (set-up only).
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

struct ZLinearRamp {
  double First = 0.0;
  double Second = 0.0;
  uint8_t Active = 0;
  int32_t Counter = 0;
  double ReciprocalLength = 0.0;
  int32_t Length = 0;  // samples
};

class ZLinearRampArray : public ZInlineArray<ZLinearRamp, 2, ZArrayHeap::kAligned> {
public:
  // Holds n ramps (capacity: n below 3, else its power of two; grown only when too small
  // while growing, set exactly when shrinking) and initialises every one for `length`
  // samples: values 0, inactive, counter 0, reciprocal 1 / length, length truncated.
  void Setup(int32_t n, double length);
};
