// ZRotaryShapeSet.h
//
// The rotary speaker's six shape point arrays in a row (its speed and level curves).
// They are built first to last; when one fails to build, those already built are
// destroyed, last first, before the failure passes on; the set is destroyed last to
// first.
//
//   ZRotaryShapeSet shapes;
//   shapes.Shapes[2].SetLine(0.0, 1.0);
//
// Built and destroyed on the set-up thread; the arrays are the rotary's to lock.
#pragma once

#include "library/modulation/ZPointArray.h"

#include <cstdint>

struct ZRotaryShapeSet {
  static constexpr int32_t kCount = 6;
  ZPointArray Shapes[kCount];
};
