// ZFrequencyScale.h
//
// The tick list of a logarithmic frequency axis between two frequencies: position 0 at
// the minimum and 1 at the maximum, a labelled major tick at every power of ten ("100 Hz",
// "1 kHz") and finer ones at its multiples 2 to 9.
//
//   ZFrequencyScale axis(20.0, 20000.0);
//   axis.Position(1000.0);                   // 0.5657
//
// Set-up and GUI threads; allocates.
#pragma once

#include "plugin/analysis/ZGraphScale.h"

class ZFrequencyScale {
public:
  // A range that is not positive and increasing is taken as 20 Hz .. 20 kHz.
  ZFrequencyScale(double minimum, double maximum);

  double Position(double hertz) const;
  double GetMin() const { return min_; }
  double GetMax() const { return max_; }

  std::vector<ZGraphScaleTick> Ticks;

private:
  double min_;
  double max_;
};
