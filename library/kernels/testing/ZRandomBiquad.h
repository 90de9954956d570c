// ZRandomBiquad.h
//
// Test-only: a random stable biquad section for the filter kernels' comparisons, poles of
// radius 0.3 to 0.95 and feed-forward weights in -1..1, marked changed.
//
//   std::mt19937 random(7);
//   RandomStable(stage, random);
#pragma once

#include "library/dsp/ZBiquadFilter.h"

#include <cmath>
#include <random>

inline void RandomStable(ZBiquadFilter& f, std::mt19937& random) {
  std::uniform_real_distribution<double> radius(0.3, 0.95), angle(0.0, 3.14159), weight(-1.0, 1.0);
  const double r = radius(random), t = angle(random);
  f.B0 = weight(random);
  f.B1 = weight(random);
  f.B2 = weight(random);
  f.C1 = 2.0 * r * std::cos(t);
  f.C2 = -r * r;
  f.Changed = 1;
}
