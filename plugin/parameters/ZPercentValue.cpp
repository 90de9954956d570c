/*
 * Converts between a stored ratio and its percent text.
 */
#include "plugin/parameters/ZPercentValue.h"

#include "library/core/string/ZValueTexts.h"

ZString ZPercentValue::FormatNumber(double x) const { return FormatPercent(x); }

bool ZPercentValue::ParseNumber(const ZString& text, double& x) const {
  // Typed 25 stores 0.25; the result is true whatever the text holds.
  x = text.ToDouble() * 0.01;
  return true;
}
