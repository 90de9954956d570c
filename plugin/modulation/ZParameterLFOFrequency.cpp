/*
 * Shows the rate as frequency text and parses it back; text that parses to NaN leaves x untouched.
 */
#include "plugin/modulation/ZParameterLFOFrequency.h"

#include "library/core/string/ZValueTexts.h"

#include <cmath>

ZString ZLFOFrequencyValue::FormatNumber(double x) const { return FormatFrequency(x); }

bool ZLFOFrequencyValue::ParseNumber(const ZString& text, double& x) const {
  const double hertz = ParseFrequency(text);
  if (std::isnan(hertz)) return false;
  x = hertz;
  return true;
}
