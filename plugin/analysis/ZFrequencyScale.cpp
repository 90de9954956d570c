/*
 * Places frequencies on a logarithmic axis; the constructor settles the range before it builds the
 * ticks, because Position divides by it.
 */
#include "plugin/analysis/ZFrequencyScale.h"

#include "library/core/string/ZValueTexts.h"

#include <algorithm>
#include <cmath>

ZFrequencyScale::ZFrequencyScale(double minimum, double maximum) : min_(minimum), max_(maximum) {
  // Written as a negated condition so that a NaN limit also falls back.
  if (!(min_ > 0.0 && max_ > min_ && std::isfinite(max_))) {
    min_ = 20.0;
    max_ = 20000.0;
  }
  for (double decade = std::pow(10.0, std::floor(std::log10(min_))); decade <= max_; decade *= 10.0)
    for (int32_t k = 1; k <= 9; ++k) {
      const double f = decade * k;
      // The margin keeps end ticks that rounding has moved slightly outside.
      if (f < min_ - 1e-9 || f > max_ + 1e-9) continue;
      ZGraphScaleTick tick;
      tick.Position = Position(f);
      tick.Level = int8_t(k == 1 ? 0 : 1);
      if (k == 1) tick.Label = FormatFrequency(f);
      Ticks.push_back(tick);
    }
}

double ZFrequencyScale::Position(double hertz) const {
  return (std::log(std::max(hertz, 1e-30)) - std::log(min_)) / (std::log(max_) - std::log(min_));
}
