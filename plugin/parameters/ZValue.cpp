/*
 * Holds a double within its range and converts it to and from text and a 0..1 position. FromText,
 * the step methods and SetNormalized all end in WriteNumber, which stores the number and then
 * calls the virtual Clamp, so a kind's own snapping takes part. Positions go through two stages,
 * the linear place in the range and then the curve, which kinds can replace.
 */
#include "plugin/parameters/ZValue.h"

#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZHashedString.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/kernels/ZVectorArithmetic.h"
#include "plugin/parameters/ZValueAttributes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kEqual = 1e-10;
constexpr double kStepFraction = 0.00025;
} // namespace

const ZValueTypeTag ZValue::kTypeTag{"double"};

double ZLimitUnit(double x) {
  if (!(x > 0.0)) return 0.0;  // NaN too
  return x < 1.0 ? x : 1.0;
}

// storage_ is declared before default_, so the default can read it here, before Clamp limits the
// number.
ZValue::ZValue(const ZValueStorage& storage, double min, double max)
    : storage_(storage), min_(min), max_(max), default_(storage_.Get()), format_("{+0.2} dB") {
  discrete_ = false;
  Clamp();
  step_ = (max - min) * kStepFraction;
  // An empty or reversed range gives no positive step; 1 keeps the key steps working.
  if (!(step_ > 0.0)) step_ = 1.0;
  maxStep_ = 10.0 * step_;
}

ZString ZValue::GetText() const { return ZString::Double(Get(), 10); }

void ZValue::SetText(const ZString& text) {
  storage_.Set(text.ToDouble());
  Clamp();
}

bool ZValue::ResetToDefault() {
  const bool differed = storage_.Change(default_);
  Clamp();
  return differed;
}

bool ZValue::IsDefault() const { return std::fabs(Get() - default_) < kEqual; }

void ZValue::Store(const ZXMLStoreContext& context) {
  ZValueBase::Store(context);
  Clamp();
}

void ZValue::LoadAttributes(ZXMLNode& node) {
  ZValueBase::LoadAttributes(node);
  LoadValueAttributes(
      node, storage_, min_, max_, default_, step_, maxStep_, format_, [](const ZVariant& v) { return v.GetDouble(); },
      [this] { RangeChanged(); });
}

ZString ZValue::FormatNumber(double x) const {
  if (format_.IsEmpty()) return ZString::Double(x, 4);
  return Format(ZString(format_)).Arg(x).GetResult();
}

bool ZValue::ParseNumber(const ZString& text, double& x) const {
  if (format_.IsEmpty()) {
    x = text.ToDouble();
    return true;
  }
  ZFormatScanner scanner(ZString(format_), text);
  // Reading back needs a format with exactly one placeholder.
  if (scanner.GetPlaceholderCount() != 1) return false;
  scanner.GetDouble(x);
  return true;
}

ZString ZValue::ToText() const { return FormatNumber(Get()); }

bool ZValue::FromText(const ZString& text) {
  double x = 0.0;
  if (!ParseNumber(text, x)) return false;
  return WriteNumber(x);
}

bool ZValue::WriteNumber(double x) {
  const double before = Get();
  storage_.Change(x);
  Clamp();
  const double after = Get();
  // Compared after limiting, so setting 5 on a 0..1 value already at 1 reports no change. NaN
  // never equals itself, hence the extra test.
  return after != before && !(std::isnan(after) && std::isnan(before));
}

void ZValue::Clamp() {
  double x = Get();
  if (x > max_) {
    storage_.Write(max_);
    // Lets the minimum test see the limited number; with reversed bounds the minimum therefore
    // wins.
    x = max_;
  }
  // A NaN number counts as below the range.
  if (!(x >= min_)) storage_.Write(min_);
}

bool ZValue::Increment(int32_t count, int32_t shift) {
  // Each shift doubles the step up to the maximum: 0.012 with shift 3 is 0.096, and with shift 4
  // it stops at 0.12. The mask keeps the exponent within 0..31.
  const double accelerated = std::min(std::ldexp(step_, shift & 31), maxStep_);
  return WriteNumber(Get() + double(count) * accelerated);
}

bool ZValue::IncrementSteps(int32_t count) { return WriteNumber(Get() + double(count) * step_); }

bool ZValue::IncrementNormalized(int32_t count) {
  return SetNormalized(ZLimitUnit(GetNormalized() + double(count) * kStepFraction));
}

double ZValue::LinearPosition(double x) const {
  // Avoids dividing by zero.
  if (max_ == min_) return 0.0;
  return ZLimitUnit((x - min_) / (max_ - min_));
}

double ZValue::ValueToNormalized(double x) const { return CurveToNormalized(LinearPosition(x)); }

double ZValue::GetNormalized() const {
  if (max_ == min_) return 0.0;
  return ValueToNormalized(Get());
}

double ZValue::GetNormalizedQuantized() const {
  const double n = GetNormalized();
  // A count of 1 would make the divisor below zero-valued. With 5 positions, 0.3 becomes rint(1.2)
  // / 4 = 0.25.
  if (stepCount_ < 2) return n;
  const double last = double(stepCount_ - 1);
  return std::rint(n * last) / last;
}

bool ZValue::SetNormalized(double n) { return WriteNumber(FromNormalized(n)); }

ZString ZValue::NormalizedToText(double n) const { return FormatNumber(FromNormalized(n)); }

double ZValue::TextToNormalized(const ZString& text) const {
  double x = 0.0;
  if (!ParseNumber(text, x)) return 0.0;
  return ValueToNormalized(x);
}

// The origin is a linear position, not a number in the range, so only the curve applies.
double ZValue::GetOriginNormalized() const { return CurveToNormalized(origin_); }

// Replaces both steps, so SetSteps must be called after any change of range.
void ZValue::RangeChanged() {
  Clamp();
  step_ = (max_ - min_) * kStepFraction;
  if (!(step_ > 0.0)) step_ = 1.0;
  maxStep_ = 10.0 * step_;
}

// Does not limit n itself; SetNormalized relies on the clamp in WriteNumber.
double ZValue::FromNormalized(double n) const { return min_ + (max_ - min_) * CurveFromNormalized(n); }

void ZValue::FromNormalizedBlock(double* values, int32_t count) const {
  CurveFromNormalizedBlock(values, count);
  ScaleAndOffset(values, values, count, max_ - min_, min_);
}

void ZValue::FromNormalizedBlockFloat(float* values, int32_t count) const {
  CurveFromNormalizedBlockFloat(values, count);
  // The width is taken in double before narrowing, so close bounds far from zero do not collapse
  // to a width of 0.
  ScaleAndOffset(values, values, count, float(max_ - min_), float(min_));
}

void ZValue::SetRange(double min, double max) {
  min_ = min;
  max_ = max;
  RangeChanged();
}

void ZValue::SetSteps(double step, double maxStep) {
  step_ = step;
  maxStep_ = maxStep;
}
