/*
 * Squares the held number for display and roots typed decibels: 6 dB is gain 1.995, held as 1.413.
 */
#include "plugin/parameters/ZVolumeValue.h"

#include "library/core/string/ZValueTexts.h"

#include <cmath>

ZString ZVolumeValue::FormatNumber(double x) const { return FormatGain(x * x); }

bool ZVolumeValue::ParseNumber(const ZString& text, double& x) const {
  x = std::sqrt(std::pow(10.0, text.ToDouble() / 20.0));
  return true;
}
