/*
 * Builds the ticks of a linear axis in whole numbers. SetLinearTicks rounds the range, gets two
 * finer steps and an increment from SubdivideStep, then walks upwards by that increment while
 * LevelOf grades each number. Positions still refer to the unrounded range.
 */
#include "plugin/analysis/ZGraphScale.h"

#include <cmath>

namespace {

// The first of 5, 6, 8, 4, 9, 3, 2 that divides n; 0 when none does.
int32_t DivisorOf(int32_t n) {
  for (int32_t d : {5, 6, 8, 4, 9, 3, 2})
    if (n % d == 0) return d;
  return 0;
}

// Tests the coarsest step first, because a multiple of it can also be a multiple of the finer
// ones.
int8_t LevelOf(int32_t v, int32_t major, int32_t sub1, int32_t sub2) {
  if (major != 0 && v % major == 0) return 0;
  if (sub1 != 0 && v % sub1 == 0) return 1;
  if (sub2 != 0 && v % sub2 == 0) return 2;
  return 3;
}

} // namespace

void ZGraphScale::SubdivideStep(int32_t major, int32_t& sub1, int32_t& sub2, int32_t& increment) {
  sub1 = sub2 = increment = 1;
  if (major < 10) return;
  switch (major) {
    case 10:
    case 12: sub1 = 2; return;
    case 20:
    case 25: sub1 = 5; return;
    case 50: sub1 = 10, sub2 = 2; return;
    case 60:
    case 100: sub1 = 20, sub2 = 5; return;
    case 180: sub1 = 60, sub2 = 10, increment = 2; return;
    default: break;
  }
  // A step of 30 divides by 5 into 6, then by 6 into 1, where no divisor is left, so the increment
  // is 1.
  const int32_t d1 = DivisorOf(major);
  if (d1 == 0) {
    sub1 = sub2 = increment = major;
    return;
  }
  sub1 = major / d1;
  const int32_t d2 = DivisorOf(sub1);
  if (d2 == 0) {
    sub2 = increment = sub1;
    return;
  }
  sub2 = sub1 / d2;
  const int32_t d3 = DivisorOf(sub2);
  increment = d3 == 0 ? sub2 : sub2 / d3;
}

void ZGraphScale::SetLinearTicks(const ZGraphScaleRange& range) {
  Ticks.clear();
  // The negated comparison also refuses NaN, and the size limit keeps the rounded ends within 32
  // bits.
  if (!(range.Min < range.Max - 1e-10) || std::fabs(range.Min) > 1e9 || std::fabs(range.Max) > 1e9) return;
  const int32_t major = range.MajorStep > 0 ? range.MajorStep : 1;
  const int32_t top = int32_t(std::nearbyint(range.Max));
  int32_t first = int32_t(std::nearbyint(range.Min));
  // The remainder is negative here: -65 with a step of 10 moves up to -60.
  if (top >= 0 && first < 0) first -= first % major;
  int32_t sub1, sub2, increment;
  SubdivideStep(major, sub1, sub2, increment);
  const double scale = 1.0 / (range.Max - range.Min);
  // A 64-bit counter, since top plus a large increment can exceed 32 bits.
  for (int64_t v = first; v <= top; v += increment) {
    ZGraphScaleTick tick;
    tick.Position = (double(v) - range.Min) * scale;
    tick.Label.FromInt64(v);
    if (range.Unit.Length() > 0) {
      tick.Label.Append(ZString(" "));
      tick.Label.Append(range.Unit);
    }
    tick.Level = LevelOf(int32_t(v), major, sub1, sub2);
    Ticks.push_back(std::move(tick));
  }
}
