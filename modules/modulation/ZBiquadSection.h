// ZBiquadSection.h
//
// One channel's memory of a second-order section in direct form I, as the modulation
// modules run their designed ZBiquadFilter records sample by sample: the last output,
// the last input, and the output and input before them.
//
//   ZBiquadSection low;                      // per channel, zeroed at set-up
//   double y = low.Process(module.LowPass, x);
//
// Audio thread; no allocation.
#pragma once

#include "library/dsp/ZBiquadFilter.h"

struct ZBiquadSection {
  double y1 = 0.0, x1 = 0.0, y2 = 0.0, x2 = 0.0;

  // y = b0 x + (-a1) y1 + b1 x1 + (-a2) y2 + b2 x2 of `f`, limited to +-100000 (runaway
  // feedback stays bounded), the memory shifted. A result that is not a number clears the
  // memory and gives 0.
  double Process(const ZBiquadFilter& f, double x) {
    double y = f.B0 * x + f.C1 * y1 + f.B1 * x1 + f.C2 * y2 + f.B2 * x2;
    if (!(y == y)) {
      *this = ZBiquadSection();
      return 0.0;
    }
    y = y < -100000.0 ? -100000.0 : (y > 100000.0 ? 100000.0 : y);
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};
