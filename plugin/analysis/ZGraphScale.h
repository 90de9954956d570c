// ZGraphScale.h
//
// The tick list of a graph axis: positions 0..1 along the axis, labels and levels (0 for
// major ticks, higher for finer ones). Only the linear axis is built here.
//
//   ZGraphScale levels;
//   levels.SetLinearTicks({-60, 0, 10, ZString("dB")});   // -60 dB, -50 dB ... 0 dB
//
// Set-up and GUI threads; allocates.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>
#include <vector>

struct ZGraphScaleTick {
  double Position = 0.0;
  ZString Label;
  int8_t Level = 0;
};

struct ZGraphScaleRange {
  double Min = 0.0;
  double Max = 1.0;
  int32_t MajorStep = 10;
  ZString Unit;
};

class ZGraphScale {
public:
  // Empties the list; when min < max - 1e-10, a tick every increment from the rounded min
  // (moved up to a multiple of the major step when the axis crosses 0) to the rounded max,
  // each labelled with its number and " unit".
  void SetLinearTicks(const ZGraphScaleRange& range);
  void Clear() { Ticks.clear(); }
  // The labelled finer steps of a major step and the distance between ticks.
  static void SubdivideStep(int32_t major, int32_t& sub1, int32_t& sub2, int32_t& increment);

  std::vector<ZGraphScaleTick> Ticks;
};
