/*
 * Shows a travel time as a distance and turns typed metres into seconds, refusing non-finite input
 * with x left untouched.
 */
#include "modules/reverb/ZParameterRoomSize.h"

#include "library/core/string/ZValueTexts.h"

#include <cmath>

ZString ZRoomSizeValue::FormatNumber(double x) const { return FormatTimeAsDistance(x); }

bool ZRoomSizeValue::ParseNumber(const ZString& text, double& x) const {
  const double metres = text.ToDouble();
  if (!std::isfinite(metres)) return false;
  x = metres * 0.0030303030303030303;
  return true;
}
