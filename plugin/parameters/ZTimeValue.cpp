#include "plugin/parameters/ZTimeValue.h"

#include "library/core/string/ZValueTexts.h"

bool ZTimeValue::IncrementSteps(int32_t count) { return IncrementNormalized(count); }

bool ZTimeValue::SetFromSeconds(double seconds) {
  WriteNumber(seconds);
  return true;
}

ZString ZTimeValue::FormatNumber(double x) const { return FormatTime(x); }

bool ZTimeValue::ParseNumber(const ZString& text, double& x) const {
  x = text.ToDouble() * 0.001;
  return true;
}

ZTimeWordValue::ZTimeWordValue(const ZValueStorage& storage, double min, double max, const ZString& word)
    : ZTimeValue(storage, min, max), word_(word) {}

ZString ZTimeWordValue::FormatNumber(double x) const {
  if (x <= min_ + 1e-10) return word_;
  return ZTimeValue::FormatNumber(x);
}

ZString ZTimeWordValue::NormalizedToText(double n) const {
  if (n <= 1e-10) return word_;
  return ZTimeValue::FormatNumber(FromNormalized(n));
}

ZTimePeakValue::ZTimePeakValue(const ZValueStorage& storage, double min, double max)
    : ZSquareRootCurveT<ZTimeWordValue>(storage, min, max, "Peak") {}

ZTimeAutoValue::ZTimeAutoValue(const ZValueStorage& storage, double min, double max)
    : ZTimeWordValue(storage, min, max, "Auto") {}
