#include "library/io/ui/ZPlainIntValue.h"

#include "library/core/string/ZFormatter.h"

#include <algorithm>
#include <cmath>

ZPlainIntValue::ZPlainIntValue(int32_t minimum, int32_t maximum, int32_t defaultValue, int32_t value)
    : minimum_(std::min(minimum, maximum)), maximum_(std::max(minimum, maximum)),
      default_(std::clamp(defaultValue, minimum_, maximum_)), value_(std::clamp(value, minimum_, maximum_)) {
  discrete_ = false;
}

const ZValueTypeTag* ZPlainIntValue::Tag() {
  static const ZValueTypeTag tag{"int"};
  return &tag;
}

bool ZPlainIntValue::Set(int32_t value) {
  value = std::clamp(value, minimum_, maximum_);
  const bool changed = value != value_;
  value_ = value;
  return changed;
}

ZString ZPlainIntValue::GetText() const { return Format(ZString("{0}")).Arg(value_).GetResult(); }

void ZPlainIntValue::SetText(const ZString& text) { FromText(text); }

bool ZPlainIntValue::FromText(const ZString& text) {
  ZFormatScanner scan{ZString("{0}"), text};
  if (!scan.IsInteger(0)) return false;
  int32_t v = value_;
  scan.GetInt32(v);
  Set(v);
  return true;
}

double ZPlainIntValue::ValueToNormalized(double x) const {
  return maximum_ > minimum_ ? (x - minimum_) / double(maximum_ - minimum_) : 0.0;
}

bool ZPlainIntValue::SetNormalized(double n) {
  if (!std::isfinite(n)) return false;
  return Set(int32_t(std::lround(minimum_ + std::clamp(n, 0.0, 1.0) * (maximum_ - minimum_))));
}

ZString ZPlainIntValue::NormalizedToText(double n) const {
  const double v = std::isfinite(n) ? minimum_ + std::clamp(n, 0.0, 1.0) * (maximum_ - minimum_) : minimum_;
  return Format(ZString("{0}")).Arg(int32_t(std::lround(v))).GetResult();
}

double ZPlainIntValue::TextToNormalized(const ZString& text) const {
  ZFormatScanner scan{ZString("{0}"), text};
  int32_t v = value_;
  scan.GetInt32(v);
  return ValueToNormalized(std::clamp(v, minimum_, maximum_));
}
