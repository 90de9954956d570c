/*
 * Keeps one number within a range and converts it to and from text and a position from 0 to 1.
 * Changes go through Set, where Limit turns NaN into the default, clamps and rounds integers, so
 * the result tells whether the stored number really moved. The number is stored unscaled; the
 * display factor comes in only where text is made or read.
 */
#include "library/gui/editors/ZEditorNumberValue.h"

#include <algorithm>
#include <cmath>

namespace {
const ZValueTypeTag kTag{"ZEditorNumberValue"};
} // namespace

ZEditorNumberValue::ZEditorNumberValue(double value, double minimum, double maximum, double step, double bigStep,
                                       bool integer, double displayFactor, const char* unit)
    : value_(value), default_(value), minimum_(minimum), maximum_(maximum), step_(step), bigStep_(bigStep),
      integer_(integer), displayFactor_(displayFactor), unit_(unit) {
  discrete_ = false;
}

const ZValueTypeTag* ZEditorNumberValue::GetTypeTag() const { return &kTag; }

double ZEditorNumberValue::Limit(double v) const {
  if (std::isnan(v)) v = default_;
  v = std::clamp(v, minimum_, maximum_);
  return integer_ ? std::round(v) : v;
}

bool ZEditorNumberValue::Set(double v) {
  v = Limit(v);
  if (v == value_) return false;
  value_ = v;
  return true;
}

bool ZEditorNumberValue::FromText(const ZString& text) {
  const double v = text.ToDouble() / displayFactor_;
  // Without this test Limit would turn infinity into an end of the range and NaN into the default;
  // here both leave the number alone.
  if (!std::isfinite(v)) return false;
  return Set(v);
}

double ZEditorNumberValue::ValueToNormalized(double x) const {
  // A range of zero width gives 0 instead of dividing by zero.
  return maximum_ > minimum_ ? std::clamp((x - minimum_) / (maximum_ - minimum_), 0.0, 1.0) : 0.0;
}

ZString ZEditorNumberValue::NormalizedToText(double n) const {
  const double v = Limit(minimum_ + n * (maximum_ - minimum_)) * displayFactor_;
  // A stored 0.01 with factor 1000 and unit " ms" becomes "10.0 ms".
  ZString text = integer_ ? ZString::Int(int64_t(std::llround(v)), 10, 0, u' ') : ZString::Double(v, 1);
  text.Append(ZString(unit_));
  return text;
}

double ZEditorNumberValue::TextToNormalized(const ZString& text) const {
  return ValueToNormalized(Limit(text.ToDouble() / displayFactor_));
}
