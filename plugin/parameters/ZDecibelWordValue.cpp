#include "plugin/parameters/ZDecibelWordValue.h"

ZDecibelWordValue::ZDecibelWordValue(const ZValueStorage& storage, double min, double max, const ZString& word)
    : ZFourthRootCurveT<ZValue>(storage, min, max), word_(word) {}

bool ZDecibelWordValue::IncrementSteps(int32_t count) { return IncrementNormalized(count); }

ZString ZDecibelWordValue::FormatNumber(double x) const {
  if (x >= max_ - 1e-10) return word_;
  return ZValue::FormatNumber(x);
}

ZString ZDecibelWordValue::NormalizedToText(double n) const {
  if (n + 1e-10 >= 1.0) return word_;
  return ZValue::FormatNumber(FromNormalized(n));
}
