/*
 * Snaps a position to evenly spaced steps: with 5 steps, 0.3 becomes 0.25.
 */
#include "library/gui/controls/ZControlValue.h"

#include <cmath>

double ZControlValue::GetNormalizedStepped() const {
  const double x = GetNormalized();
  const int32_t steps = GetStepCount();
  // A single step would make the divisor zero.
  if (steps < 2) return x;
  return std::nearbyint(x * double(steps - 1)) / double(steps - 1);
}
