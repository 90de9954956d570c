/*
 * Holds one 8-bit number and converts it to and from text, key and wheel steps and 0..1 positions.
 * Text input goes through ParseNumber and positions through FromNormalized; both end in
 * WriteNumber, which saturates to 8 bits, stores and then limits to min_..max_. The steps and the
 * cached default position depend on the range, so they are recomputed when it changes.
 */
#include "plugin/parameters/ZByteValue.h"

#include "library/core/string/ZFormatter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "plugin/parameters/ZValue.h"
#include "plugin/parameters/ZValueAttributes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Saturates instead of wrapping: 200 becomes 127, where a plain cast would give -56.
int8_t Byte(int64_t x) { return int8_t(std::clamp<int64_t>(x, INT8_MIN, INT8_MAX)); }

} // namespace

const ZValueTypeTag ZByteValue::kTypeTag{"byte"};

ZByteValue::ZByteValue(const ZByteValueStorage& storage) : storage_(storage) {}

int8_t ZByteValue::SwitchOf(const ZString& text) { return text.IsEmpty() || text[0] == u'0' ? 0 : 1; }

ZString ZByteValue::GetText() const { return ZString::Int(Get()); }

// Ignores format_, unlike FromText: only the first character decides.
void ZByteValue::SetText(const ZString& text) {
  storage_.Set(SwitchOf(text));
  Clamp();
}

bool ZByteValue::ResetToDefault() {
  const bool differed = storage_.Change(default_);
  // Neither SetRange nor SetDefault limits default_, so the restored number may lie outside the
  // range.
  Clamp();
  return differed;
}

bool ZByteValue::IsDefault() const { return (Get() == 0) == (default_ == 0); }

bool ZByteValue::IsOnByDefault() const { return Get() != 0 && default_ != 0; }

void ZByteValue::LoadAttributes(ZXMLNode& node) {
  ZValueBase::LoadAttributes(node);
  LoadValueAttributes(
      node, storage_, min_, max_, default_, step_, maxStep_, format_,
      [](const ZVariant& v) { return Byte(v.GetInt32()); }, [this] { RangeChanged(); });
  // Loading may have replaced the range and the default, and the cached position depends on both.
  defaultNormalized_ = ValueToNormalized(default_);
}

ZString ZByteValue::FormatNumber(int32_t x) const {
  if (format_.IsEmpty()) return ZString::Int(x);
  return Format(ZString(format_)).ArgInt64(x).GetResult();
}

bool ZByteValue::ParseNumber(const ZString& text, int32_t& x) const {
  if (format_.IsEmpty()) {
    x = SwitchOf(text);
    return true;
  }
  ZFormatScanner scanner(ZString(format_), text);
  if (scanner.GetPlaceholderCount() != 1) return false;
  int8_t read = 0;
  scanner.GetInt8(read);
  x = read;
  return true;
}

ZString ZByteValue::ToText() const { return FormatNumber(Get()); }

bool ZByteValue::FromText(const ZString& text) {
  int32_t x = 0;
  if (!ParseNumber(text, x)) return false;
  return WriteNumber(x);
}

// The result compares the number after limiting. With range 0..1 and 1 stored, writing 5 is
// limited back to 1 and returns false.
bool ZByteValue::WriteNumber(int64_t x) {
  const int8_t before = Get();
  storage_.Change(Byte(x));
  Clamp();
  return Get() != before;
}

// The upper bound is applied first and x updated, so with crossed bounds min_ wins: for min 5, max
// 2, a stored 7 becomes 2 and then 5.
void ZByteValue::Clamp() {
  int8_t x = Get();
  if (x > max_) {
    storage_.Write(max_);
    x = max_;
  }
  if (x < min_) storage_.Write(min_);
}

bool ZByteValue::Increment(int32_t count, int32_t shift) {
  // Masking keeps the shift count valid, and 64 bits hold the widest 8-bit step shifted by 31. A
  // step of 1 with shift 4 gives 16, cut to a maximum step of 10.
  const int64_t accelerated = std::min<int64_t>(int64_t(step_) << (shift & 31), maxStep_);
  const int64_t delta = int64_t(count) * accelerated;
  if (delta == 0) return false;
  return WriteNumber(int64_t(Get()) + delta);
}

bool ZByteValue::IncrementSteps(int32_t delta) {
  if (delta == 0) return false;
  // Widening before llabs keeps INT32_MIN defined. A delta of -1 divides to 0 and is raised to one
  // step.
  const int64_t magnitude = std::max<int64_t>(std::llabs(int64_t(delta)) / 4, 1);
  return WriteNumber(int64_t(Get()) + (delta < 0 ? -magnitude : magnitude) * step_);
}

double ZByteValue::ValueToNormalized(double x) const {
  // Equal bounds would divide by zero below.
  if (max_ == min_) return CurveToNormalized(0.0);
  return CurveToNormalized(ZLimitUnit((x - min_) / (double(max_) - double(min_))));
}

double ZByteValue::GetNormalized() const {
  if (max_ == min_) return 0.0;
  return ValueToNormalized(Get());
}

bool ZByteValue::SetNormalized(double n) { return WriteNumber(FromNormalized(n)); }

ZString ZByteValue::NormalizedToText(double n) const { return FormatNumber(FromNormalized(n)); }

double ZByteValue::TextToNormalized(const ZString& text) const {
  int32_t x = 0;
  if (!ParseNumber(text, x)) return 0.0;
  return ValueToNormalized(x);
}

double ZByteValue::GetOriginNormalized() const { return CurveToNormalized(defaultNormalized_); }

int32_t ZByteValue::GetItemCount() const { return int32_t(max_) - int32_t(min_) + 1; }

void ZByteValue::RangeChanged() {
  Clamp();
  // An 8-bit span is at most 255, and 255 * 0.00025 is about 0.06, so the step comes out as 1 and
  // the maximum step as 10.
  const int32_t step = int32_t((double(max_) - double(min_)) * 0.00025);
  step_ = int8_t(step < 2 ? 1 : step);
  maxStep_ = Byte(int64_t(step_) * 10);
}

int8_t ZByteValue::FromNormalized(double n) const {
  const double x = std::floor((double(max_) - double(min_)) * n + 0.5);
  if (!(x == x)) return min_;  // NaN
  // Limiting before the cast matters because converting a huge double to an integer is undefined.
  // 512 exceeds the widest span of 255, so positions in 0..1 are unaffected: -100..100 at 0.75
  // gives floor(150.5) = 150, hence 50.
  return Byte(int64_t(min_) + int64_t(std::clamp(x, -512.0, 512.0)));
}

// Works in place, curve first and then the linear spread; unlike FromNormalized, the results are
// not rounded.
void ZByteValue::FromNormalizedBlock(double* values, int32_t count) const {
  CurveFromNormalizedBlock(values, count);
  const double span = double(max_) - double(min_);
  for (int32_t i = 0; i < count; ++i) values[i] = min_ + values[i] * span;
}

void ZByteValue::FromNormalizedBlockFloat(float* values, int32_t count) const {
  CurveFromNormalizedBlockFloat(values, count);
  const float span = float(max_) - float(min_);
  for (int32_t i = 0; i < count; ++i) values[i] = float(min_) + values[i] * span;
}

void ZByteValue::SetRange(int8_t min, int8_t max) {
  min_ = min;
  max_ = max;
  RangeChanged();
  defaultNormalized_ = ValueToNormalized(default_);
}

void ZByteValue::SetDefault(int8_t x) {
  default_ = x;
  defaultNormalized_ = ValueToNormalized(x);
}
