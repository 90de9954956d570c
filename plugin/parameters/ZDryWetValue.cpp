/*
 * Formats a mix amount as two whole percentages, and a transfer-curve point as a pair of gain
 * texts.
 */
#include "plugin/parameters/ZDryWetValue.h"

#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZValueTexts.h"

#include <algorithm>
#include <cmath>

ZDryWetValue::ZDryWetValue(const ZValueStorage& storage, double min, double max) : ZValue(storage, min, max) {
  SetFormat(ZString("{0}% wet, {1}% dry"));
}

ZString ZDryWetValue::FormatNumber(double x) const {
  // Each share is capped at 100 on its own: 1.5 gives wet 100 and dry (2 - 1.5) * 100 = 50.
  const int32_t wet = int32_t(std::rint(std::min(1.0, x) * 100.0));
  const int32_t dry = int32_t(std::rint(std::min(1.0, 2.0 - x) * 100.0));
  return ZFormatter(ZString(GetFormat())).Arg(wet).Arg(dry).GetResult();
}

ZString FormatInOutText(double in, double out) {
  return ZFormatter(ZString("In : {0}\nOut : {1}")).Arg(FormatGain(in * in)).Arg(FormatGain(out * out)).GetResult();
}
