/*
 * Keeps one float inside min_..max_ and converts it to and from curved 0..1 positions and text.
 * Position, text and increment edits meet in WriteNumber, which writes, limits and then reports
 * whether the number really moved; SetText, Store and ResetToDefault write first and call Clamp
 * themselves. The bounds steer both the limit and the steps, so code that changes them must end in
 * UpdateSteps. GetText and SetText bypass the display format, which the other text calls honour.
 */
#include "plugin/modulation/ZFloatValue.h"

#include "library/core/string/ZFormatter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/kernels/ZVectorArithmetic.h"
#include "plugin/parameters/ZValue.h"
#include "plugin/parameters/ZValueAttributes.h"

#include <algorithm>
#include <cmath>

namespace {
// Near 1 neighbouring floats lie about 6e-8 apart, so this tolerance matters only for numbers
// close to zero.
constexpr double kEqual = 1e-10;
constexpr double kStepFraction = 0.00025;
} // namespace

const ZValueTypeTag ZFloatValue::kTypeTag{"float"};

ZFloatValue::ZFloatValue(const ZFloatValueStorage& storage, float min, float max)
    : storage_(storage), min_(min), max_(max) {
  discrete_ = false;
  UpdateSteps();
}

ZString ZFloatValue::GetText() const { return ZString::Double(Get(), 8); }

void ZFloatValue::SetText(const ZString& text) {
  storage_.Set(float(text.ToDouble()));
  Clamp();
}

bool ZFloatValue::ResetToDefault() {
  const bool differed = storage_.Change(default_);
  // default_ itself is not limited: a default of 4 on 0..1 leaves the number at 1.
  Clamp();
  return differed;
}

bool ZFloatValue::IsDefault() const { return std::fabs(Get() - default_) < float(kEqual); }

void ZFloatValue::Store(const ZXMLStoreContext& context) {
  ZValueBase::Store(context);
  Clamp();
}

void ZFloatValue::LoadAttributes(ZXMLNode& node) {
  ZValueBase::LoadAttributes(node);
  LoadValueAttributes(
      node, storage_, min_, max_, default_, step_, maxStep_, format_,
      [](const ZVariant& v) { return float(v.GetDouble()); }, [] {});
  // Runs last to overwrite any step the element brought.
  UpdateSteps();
}

ZString ZFloatValue::FormatNumber(double x) const {
  if (format_.IsEmpty()) return ZString::Double(x, 4);
  return Format(ZString(format_)).Arg(x).GetResult();
}

bool ZFloatValue::ParseNumber(const ZString& text, double& x) const {
  if (format_.IsEmpty()) {
    x = text.ToDouble();
    return true;
  }
  ZFormatScanner scanner(ZString(format_), text);
  if (scanner.GetPlaceholderCount() != 1) return false;
  // The one placeholder must have caught a number, not just any text.
  const ZString& captured = scanner.GetCaptured(0);
  bool digit = false;
  for (int32_t i = 0; i < captured.Length() && !digit; ++i) digit = captured[i] >= u'0' && captured[i] <= u'9';
  if (!digit) return false;
  scanner.GetDouble(x);
  return true;
}

ZString ZFloatValue::ToText() const { return FormatNumber(Get()); }

bool ZFloatValue::FromText(const ZString& text) {
  double x = 0.0;
  if (!ParseNumber(text, x)) return false;
  return WriteNumber(float(x));
}

bool ZFloatValue::WriteNumber(float x) {
  const float before = Get();
  storage_.Change(x);
  Clamp();
  const float after = Get();
  // NaN differs from itself, so without the second test a NaN lower bound would report a change on
  // every write.
  return after != before && !(std::isnan(after) && std::isnan(before));
}

// The upper bound goes first and x follows it, so with min_ above max_ the number ends at min_.
void ZFloatValue::Clamp() {
  float x = Get();
  if (x > max_) {
    storage_.Write(max_);
    x = max_;
  }
  // A NaN number counts as below the range.
  if (!(x >= min_)) storage_.Write(min_);
}

bool ZFloatValue::Increment(int32_t count, int32_t shift) {
  // Each shift doubles the step up to the maximum: from 0.00025, shift 2 gives 0.001 and shift 4
  // stops at 0.0025. count multiplies after that cap.
  const float accelerated = std::min(std::ldexp(step_, shift & 31), maxStep_);
  return WriteNumber(Get() + float(count) * accelerated);
}

bool ZFloatValue::IncrementSteps(int32_t count) { return WriteNumber(Get() + float(count) * step_); }

double ZFloatValue::ValueToNormalized(double x) const {
  const double min = min_, max = max_;
  // Avoids dividing by zero.
  if (max == min) return CurveToNormalized(0.0);
  return CurveToNormalized(ZLimitUnit((x - min) / (max - min)));
}

double ZFloatValue::GetNormalized() const {
  if (max_ == min_) return 0.0;
  return ValueToNormalized(Get());
}

double ZFloatValue::GetNormalizedQuantized() const {
  const double n = GetNormalized();
  // One step would make last zero. With 5 steps, 0.3 * 4 = 1.2 rounds to 1, giving 0.25.
  if (stepCount_ < 2) return n;
  const double last = double(stepCount_ - 1);
  return std::rint(n * last) / last;
}

bool ZFloatValue::SetNormalized(double n) { return WriteNumber(FromNormalized(n)); }

ZString ZFloatValue::NormalizedToText(double n) const { return FormatNumber(FromNormalized(n)); }

double ZFloatValue::TextToNormalized(const ZString& text) const {
  double x = 0.0;
  if (!ParseNumber(text, x)) return 0.0;
  return ValueToNormalized(x);
}

void ZFloatValue::UpdateSteps() {
  Clamp();
  step_ = float((double(max_) - double(min_)) * kStepFraction);
  // Also catches a NaN or inverted range; 0.5..0.5 gets step 1, maximum 10.
  if (!(step_ > 0.0f)) step_ = 1.0f;
  maxStep_ = step_ * 10.0f;
}

float ZFloatValue::FromNormalized(double n) const {
  // The product is narrowed before min_ is added in float, so the double block version can differ
  // in the last digits.
  return float((double(max_) - double(min_)) * CurveFromNormalized(n)) + min_;
}

void ZFloatValue::FromNormalizedBlock(double* values, int32_t count) const {
  CurveFromNormalizedBlock(values, count);
  ScaleAndOffset(values, values, count, double(max_) - double(min_), double(min_));
}

void ZFloatValue::FromNormalizedBlockFloat(float* values, int32_t count) const {
  CurveFromNormalizedBlockFloat(values, count);
  ScaleAndOffset(values, values, count, max_ - min_, min_);
}

void ZFloatValue::SetRange(float min, float max) {
  min_ = min;
  max_ = max;
  // Waits for both bounds, or the number would be limited to a half-changed range.
  UpdateSteps();
}
