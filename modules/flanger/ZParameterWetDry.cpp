/*
 * Formats the depth as two whole percents in one text. Each share is limited and rounded by
 * itself, so 1.25 shows 100% wet and 75% dry.
 */
#include "modules/flanger/ZParameterWetDry.h"

#include "library/core/string/ZFormatter.h"

#include <algorithm>
#include <cmath>

ZWetDryValue::ZWetDryValue(const ZValueStorage& storage, double min, double max) : ZPercentValue(storage, min, max) {
  SetFormat(ZString("{0}% wet, {1}% dry"));
}

ZString ZWetDryValue::FormatNumber(double x) const {
  const int32_t wet = int32_t(std::rint(std::clamp(x, -1.0, 1.0) * 100.0));
  const int32_t dry = int32_t(std::rint(std::min(2.0 - std::fabs(x), 1.0) * 100.0));
  return ZFormatter(ZString(GetFormat())).Arg(wet).Arg(dry).GetResult();
}
