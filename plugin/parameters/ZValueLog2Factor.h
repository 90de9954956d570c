// ZValueLog2Factor.h
//
// A factor setting held as its base-2 logarithm, so range, steps and positions are in
// log-2 units while the user reads and types the factor: "4.00x" for the number 2; a
// typed "4x" or "4" stands for 2, and "0", a negative factor or a text without a number
// for log2(1e-10) (about -33.2, position 0 for any range above it).
//
//   ZValueLog2Factor speed(ZValueStorage(0.0), -2.0, 3.0);
//   speed.TextToNormalized(ZString("4x"));   // 0.8
#pragma once

#include "plugin/parameters/ZLogRatioValue.h"

class ZValueLog2Factor : public ZLogRatioValue {
public:
  using ZLogRatioValue::ZLogRatioValue;
};
