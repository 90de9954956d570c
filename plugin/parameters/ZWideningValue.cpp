#include "plugin/parameters/ZWideningValue.h"

#include "library/core/string/ZValueTexts.h"

ZWideningValue::ZWideningValue(const ZValueStorage& storage) : ZValue(storage, -1.0, 2.0), zeroText_("Mono") {
  origin_ = 1.0 / 3.0;
}

ZString ZWideningValue::FormatNumber(double x) const {
  if (x <= min_ + 1e-10) return zeroText_;
  return FormatPercent(x);
}

ZString ZWideningValue::NormalizedToText(double n) const {
  if (n <= 1e-10) return zeroText_;
  return FormatPercent(FromNormalized(n));
}

bool ZWideningValue::ParseNumber(const ZString& text, double& x) const {
  x = text.ToDouble() * 0.01;
  return true;
}
