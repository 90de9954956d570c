#include "plugin/parameters/ZIntValue.h"

#include "library/core/string/ZFormatter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/kernels/ZVectorArithmetic.h"
#include "plugin/parameters/ZValueAttributes.h"
#include "plugin/parameters/ZValue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

int32_t Saturate(int64_t x) { return int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)); }

int32_t SaturateDouble(double x) {
  if (!(x > double(INT32_MIN))) return INT32_MIN;  // NaN too
  return x < double(INT32_MAX) ? int32_t(x) : INT32_MAX;
}
} // namespace

const ZValueTypeTag ZIntValue::kTypeTag{"int"};

ZIntValue::ZIntValue(const ZIntValueStorage& storage) : storage_(storage) {}

int32_t ZIntValue::ParseInteger(const ZString& text) { return ZVariant::FromString(text).GetInt32(); }

ZString ZIntValue::GetText() const { return ZString::Int(Get()); }

void ZIntValue::SetText(const ZString& text) {
  storage_.Set(ParseInteger(text));
  Clamp();
}

bool ZIntValue::ResetToDefault() {
  const bool differed = storage_.Change(default_);
  Clamp();
  return differed;
}

bool ZIntValue::IsDefault() const { return Get() == default_; }

void ZIntValue::Store(const ZXMLStoreContext& context) {
  ZValueBase::Store(context);
  Clamp();
}

void ZIntValue::LoadAttributes(ZXMLNode& node) {
  ZValueBase::LoadAttributes(node);
  LoadValueAttributes(
      node, storage_, min_, max_, default_, step_, maxStep_, format_, [](const ZVariant& v) { return v.GetInt32(); },
      [this] { RangeChanged(); });
}

ZString ZIntValue::FormatNumber(int64_t x) const {
  if (format_.IsEmpty()) return ZString::Int(x);
  return Format(ZString(format_)).ArgInt64(x).GetResult();
}

bool ZIntValue::ParseNumber(const ZString& text, int32_t& x) const {
  if (format_.IsEmpty()) {
    x = ParseInteger(text);
    return true;
  }
  ZFormatScanner scanner(ZString(format_), text);
  if (scanner.GetPlaceholderCount() != 1) return false;
  scanner.GetInt32(x);
  return true;
}

ZString ZIntValue::ToText() const { return FormatNumber(Get()); }

bool ZIntValue::FromText(const ZString& text) {
  int32_t x = 0;
  if (!ParseNumber(text, x)) return false;
  return WriteNumber(x);
}

bool ZIntValue::WriteNumber(int64_t x) {
  const int32_t before = Get();
  storage_.Change(Saturate(x));
  Clamp();
  return Get() != before;
}

void ZIntValue::Clamp() {
  int32_t x = Get();
  if (x > max_) {
    storage_.Write(max_);
    x = max_;
  }
  if (x < min_) storage_.Write(min_);
}

bool ZIntValue::Increment(int32_t count, int32_t shift) {
  const int64_t accelerated = std::min<int64_t>(int64_t(step_) << (shift & 31), maxStep_);
  const int64_t delta = int64_t(count) * accelerated;
  if (delta == 0) return false;
  return WriteNumber(int64_t(Get()) + delta);
}

int64_t ZIntValue::DampedSteps(int32_t count) {
  if (count == 0) return 0;
  const int64_t k = std::llabs(int64_t(count)) / 4;
  return (count < 0 ? -1 : 1) * (k >= 2 ? k : 1);
}

bool ZIntValue::IncrementSteps(int32_t count) {
  if (count == 0) return false;
  return WriteNumber(int64_t(Get()) + DampedSteps(count) * step_);
}

double ZIntValue::ValueToNormalized(double x) const {
  if (max_ == min_) return 0.0;
  return CurveToNormalized(ZLimitUnit((x - min_) / (double(max_) - double(min_))));
}

double ZIntValue::GetNormalized() const {
  if (max_ == min_) return 0.0;
  return ValueToNormalized(Get());
}

bool ZIntValue::SetNormalized(double n) { return WriteNumber(FromNormalized(n)); }

ZString ZIntValue::NormalizedToText(double n) const { return FormatNumber(FromNormalized(n)); }

double ZIntValue::TextToNormalized(const ZString& text) const {
  int32_t x = 0;
  if (!ParseNumber(text, x)) return 0.0;
  return ValueToNormalized(x);
}

double ZIntValue::GetOriginNormalized() const { return CurveToNormalized(origin_); }

int32_t ZIntValue::GetItemCount() const { return Saturate(int64_t(max_) - int64_t(min_) + 1); }

void ZIntValue::RangeChanged() {
  Clamp();
  const int32_t step = SaturateDouble((double(max_) - double(min_)) * 0.00025);
  step_ = step < 2 ? 1 : step;
  maxStep_ = Saturate(int64_t(step_) * 10);
}

int32_t ZIntValue::FromNormalized(double n) const {
  const double span = double(max_) - double(min_);
  return Saturate(int64_t(min_) + int64_t(SaturateDouble(std::trunc(span * CurveFromNormalized(n) + 0.5))));
}

void ZIntValue::FromNormalizedBlock(double* values, int32_t count) const {
  CurveFromNormalizedBlock(values, count);
  ScaleAndOffset(values, values, count, double(max_) - double(min_), double(min_));
}

void ZIntValue::FromNormalizedBlockFloat(float* values, int32_t count) const {
  CurveFromNormalizedBlockFloat(values, count);
  ScaleAndOffset(values, values, count, float(double(max_) - double(min_)), float(min_));
}

void ZIntValue::SetRange(int32_t min, int32_t max) {
  min_ = min;
  max_ = max;
  RangeChanged();
}

void ZIntValue::SetSteps(int32_t step, int32_t maxStep) {
  step_ = step;
  maxStep_ = maxStep;
}
