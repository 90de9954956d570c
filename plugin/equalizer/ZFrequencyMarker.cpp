/*
 * Maps between log10 frequencies and a 0 to 1 axis position, replacing NaN before each clamp,
 * because std::clamp would pass it through.
 */
#include "plugin/equalizer/ZFrequencyMarker.h"

#include "library/core/string/ZValueTexts.h"

#include <algorithm>
#include <cmath>

double ZFrequencyMarker::PositionOf(double value) const {
  const double p = value / 3.0 - 0.4336766652213271;
  return std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
}

double ZFrequencyMarker::ValueAt(double position) const {
  const double v = 3.0 * position + kMinValue;
  return std::isnan(v) ? kMinValue : std::clamp(v, kMinValue, kMaxValue);
}

ZString ZFrequencyMarker::ValueText(double value) const {
  // 2.302585092994046 is ln 10, so exp gives 10^value.
  return FormatFrequency(std::exp(value * 2.302585092994046));
}
