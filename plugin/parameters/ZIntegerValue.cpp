/*
 * Implements the integer value once for three widths. Changes go into the storage and are then
 * limited by Clamp, while arithmetic on steps, spans and positions is done in double and brought
 * back by saturating conversions, so that wide ranges do not overflow the integer type.
 * RangeChanged has to follow a change of limits, because it limits the number and derives both
 * step sizes. Texts go through the format when there is one and are plain integers otherwise.
 */
#include "plugin/parameters/ZIntegerValue.h"

#include "library/core/string/ZFormatter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/kernels/ZVectorArithmetic.h"
#include "plugin/parameters/ZValue.h"
#include "plugin/parameters/ZValueAttributes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

const ZValueTypeTag kIntegerValueTypeTag{"int"};

namespace {

template <class W>
W Saturate(int64_t x) {
  return W(std::clamp<int64_t>(x, std::numeric_limits<W>::min(), std::numeric_limits<W>::max()));
}

// Converts toward zero and limits to the range of W. For 64 bits, hi rounds up to 2^63, which does
// not fit; the strict comparison sends that case to the largest number instead of an undefined
// cast.
template <class W>
W SaturateDouble(double x) {
  constexpr double lo = double(std::numeric_limits<W>::min());
  constexpr double hi = double(std::numeric_limits<W>::max());
  if (!(x > lo)) return std::numeric_limits<W>::min(); // NaN too
  return x < hi ? W(x) : std::numeric_limits<W>::max();
}

template <class W>
W Read(const ZVariant& v) {
  if constexpr (sizeof(W) == 8)
    return v.GetInt64();
  else if constexpr (sizeof(W) == 4)
    return v.GetInt32();
  else
    return Saturate<W>(v.GetInt64()); // a typed 100000 is the largest number, not a wrapped one
}

template <class W>
void Scan(ZFormatScanner& scanner, W& x) {
  if constexpr (sizeof(W) == 8)
    scanner.GetInt64(x);
  else if constexpr (sizeof(W) == 4)
    scanner.GetInt32(x);
  else
    scanner.GetInt16(x);
}

} // namespace

template <class W>
W ZIntegerValue<W>::ParseInteger(const ZString& text) {
  return Read<W>(ZVariant::FromString(text));
}

template <class W>
int64_t ZIntegerValue<W>::DampedSteps(int32_t count) {
  if (count == 0) return 0;
  // Widening first matters for the smallest int32, whose absolute value does not fit in 32 bits.
  // -9 gives 9 / 4 = 2 and so -2 steps; 3 gives 0, which is raised to 1.
  const int64_t k = std::llabs(int64_t(count)) / 4;
  return (count < 0 ? -1 : 1) * (k >= 2 ? k : 1);
}

template <class W>
ZString ZIntegerValue<W>::GetText() const {
  return ZString::Int(int64_t(Get()));
}

template <class W>
void ZIntegerValue<W>::SetText(const ZString& text) {
  storage_.Set(ParseInteger(text));
  Clamp();
}

template <class W>
bool ZIntegerValue<W>::ResetToDefault() {
  const bool differed = storage_.Change(default_);
  Clamp();
  // The result tells whether the stored number differed from the default before limiting, so it
  // does not account for a default outside the range.
  return differed;
}

template <class W>
void ZIntegerValue<W>::Store(const ZXMLStoreContext& context) {
  ZValueBase::Store(context);
  // Loading can bring in a number from outside the current range, so the limits are applied again.
  Clamp();
}

template <class W>
void ZIntegerValue<W>::LoadAttributes(ZXMLNode& node) {
  ZValueBase::LoadAttributes(node);
  LoadValueAttributes(node, storage_, min_, max_, default_, step_, maxStep_, format_, &Read<W>,
                      [this] { RangeChanged(); });
}

template <class W>
ZString ZIntegerValue<W>::FormatNumber(int64_t x) const {
  if (format_.IsEmpty()) return ZString::Int(x);
  return Format(ZString(format_)).ArgInt64(x).GetResult();
}

template <class W>
bool ZIntegerValue<W>::ParseNumber(const ZString& text, W& x) const {
  if (format_.IsEmpty()) {
    x = ParseInteger(text);
    return true;
  }
  ZFormatScanner scanner(ZString(format_), text);
  // The format must hold exactly one placeholder and the text an integer in its place; otherwise x
  // is left untouched and the caller keeps its number.
  if (scanner.GetPlaceholderCount() != 1 || !scanner.IsInteger(0)) return false;
  Scan(scanner, x);
  return true;
}

template <class W>
bool ZIntegerValue<W>::FromText(const ZString& text) {
  W x = 0;
  if (!ParseNumber(text, x)) return false;
  return WriteNumber(x);
}

// Saturates to the type, stores, limits to the range, and only then compares. Writing 12 to a
// value of 0 to 10 that already stands at 10 therefore reports no change.
template <class W>
bool ZIntegerValue<W>::WriteNumber(int64_t x) {
  const W before = Get();
  storage_.Change(Saturate<W>(x));
  Clamp();
  return Get() != before;
}

template <class W>
void ZIntegerValue<W>::Clamp() {
  W x = Get();
  if (x > max_) {
    storage_.Write(max_);
    // x follows the write so that the lower test sees the limited number. The lower limit is
    // tested last and wins if the limits are reversed.
    x = max_;
  }
  if (x < min_) storage_.Write(min_);
}

template <class W>
bool ZIntegerValue<W>::Increment(int32_t count, int32_t shift) {
  // The step doubled `shift` times, saturating, and never above the maximum step.
  const double doubled = std::ldexp(double(step_), shift & 31);
  const int64_t accelerated = std::min<int64_t>(SaturateDouble<int64_t>(doubled), maxStep_);
  const double delta = double(count) * double(accelerated);
  if (delta == 0.0) return false;
  return WriteNumber(SaturateDouble<int64_t>(double(Get()) + delta));
}

template <class W>
bool ZIntegerValue<W>::IncrementSteps(int32_t count) {
  if (count == 0) return false;
  // Uses the plain step without acceleration: a count of 12 with step 25 moves 3 steps, or 75.
  return WriteNumber(SaturateDouble<int64_t>(double(Get()) + double(DampedSteps(count)) * double(step_)));
}

template <class W>
double ZIntegerValue<W>::ValueToNormalized(double x) const {
  if (max_ == min_) return 0.0;
  // Each limit is converted before subtracting, since the span of a full integer range does not
  // fit in W. The fraction is limited to 0 to 1 before the curve is applied.
  return CurveToNormalized(ZLimitUnit((x - double(min_)) / (double(max_) - double(min_))));
}

template <class W>
double ZIntegerValue<W>::GetNormalized() const {
  // An empty range has no span to divide by, so its position is defined as 0.
  if (max_ == min_) return 0.0;
  return ValueToNormalized(double(Get()));
}

template <class W>
double ZIntegerValue<W>::TextToNormalized(const ZString& text) const {
  W x = 0;
  // Unreadable text cannot be told apart from the minimum here, as both give 0.
  if (!ParseNumber(text, x)) return 0.0;
  return ValueToNormalized(double(x));
}

template <class W>
int32_t ZIntegerValue<W>::GetItemCount() const {
  // Both ends count, so 0 to 10 has 11 options. Spans too large for int32 give its largest number.
  return Saturate<int32_t>(SaturateDouble<int64_t>(double(max_) - double(min_) + 1.0));
}

template <class W>
void ZIntegerValue<W>::RangeChanged() {
  Clamp();
  // The conversion truncates, so the step grows past 1 only from a span of 8000 on. For 0 to
  // 100000 the step is 25 and the maximum step 250.
  const W step = SaturateDouble<W>((double(max_) - double(min_)) * 0.00025);
  step_ = step < 2 ? W(1) : step;
  maxStep_ = SaturateDouble<W>(double(step_) * 10.0);
}

template <class W>
W ZIntegerValue<W>::FromNormalized(double n) const {
  const double span = double(max_) - double(min_);
  // Adding 0.5 and truncating rounds the distance from the minimum, not the number itself, so
  // halves go up in negative ranges too. On a straight curve, -5 to 0 at 0.5 gives trunc(3.0) = 3
  // and so -2.
  return SaturateDouble<W>(double(min_) + std::trunc(span * CurveFromNormalized(n) + 0.5));
}

template <class W>
void ZIntegerValue<W>::FromNormalizedBlock(double* values, int32_t count) const {
  CurveFromNormalizedBlock(values, count);
  // The results stay unrounded: on a straight curve, 0 to 10 at 0.45 yields 4.5 here, where
  // FromNormalized gives 5.
  ScaleAndOffset(values, values, count, double(max_) - double(min_), double(min_));
}

template <class W>
void ZIntegerValue<W>::FromNormalizedBlockFloat(float* values, int32_t count) const {
  CurveFromNormalizedBlockFloat(values, count);
  // The span is taken in double and narrowed afterwards, so the subtraction cannot overflow W.
  ScaleAndOffset(values, values, count, float(double(max_) - double(min_)), float(min_));
}

// The member definitions are in this source file, so other files can link only against the widths
// instantiated here; a further width needs its own line.
template class ZIntegerValue<int16_t>;
template class ZIntegerValue<int32_t>;
template class ZIntegerValue<int64_t>;
