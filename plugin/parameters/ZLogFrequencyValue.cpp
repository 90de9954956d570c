#include "plugin/parameters/ZLogFrequencyValue.h"

#include "library/core/string/ZValueTexts.h"

#include <cmath>

ZString ZLogFrequencyValue::FormatNumber(double x) const { return FormatFrequency(std::pow(10.0, x)); }

bool ZLogFrequencyValue::ParseNumber(const ZString& text, double& x) const {
  const double hertz = ParseFrequency(text);
  // No logarithm for 0 or below: the bottom of the range.
  x = hertz > 0.0 ? std::log10(hertz) : min_;
  return true;
}
