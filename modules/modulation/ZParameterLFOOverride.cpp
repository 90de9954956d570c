/*
 * Turns the override's number into its display text.
 */
#include "modules/modulation/ZParameterLFOOverride.h"

ZString ZLFOOverrideValue::FormatNumber(double x) const {
  // -1.1 reads "Off", while -1 itself lies above the limit and reads as a percentage.
  if (x < kOffBelow) return ZString("Off");
  return ZPercentValue::FormatNumber(x);
}
