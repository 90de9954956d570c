#include "plugin/parameters/ZShapeValue.h"

#include "library/core/string/ZFormatter.h"

#include <cmath>

namespace {

const char* const kShapeNames[16] = {
    "Exponential", "Triangle",         "Sine power 8", "Sine power 4", "Sine square", "Sine",
    "Harmonics",   "More harmonics",   "Disharmonics", "Sine square root", "Sine 4-root", "Rectangle",
    "Rect-saw",    "Saw",              "Noise",        "Mess"};

} // namespace

const char* ShapePositionName(int32_t n) { return n >= 0 && n < 16 ? kShapeNames[n] : ""; }

ZString FormatShapePosition(double position) {
  const double x = !(position <= 15.0) ? 15.0 : position < 0.0 ? 0.0 : position;
  const int32_t n = x < 15.0 ? int32_t(x) : 14;
  const double share = x < 15.0 ? 100.0 * (x - n) : 100.0;
  // The default rounding mode sends halves to the even neighbour.
  const int32_t rounded = int32_t(std::nearbyint(share));
  if (rounded >= 100) return ZString(kShapeNames[n + 1]);
  if (rounded <= 0) return ZString(kShapeNames[n]);
  return Format(ZString("{0}% {1}, {2}% {3}"))
      .Arg(100 - rounded)
      .Arg(kShapeNames[n])
      .Arg(rounded)
      .Arg(kShapeNames[n + 1])
      .GetResult();
}

ZShapeValue::ZShapeValue(const ZValueStorage& storage, double given) : ZStepDoubleValue(storage, 0.0, 15.0) {
  // The base limited a number that is not a number to the minimum; here it counts as 15.
  if (!(given <= 15.0)) storage_.Write(15.0);
  default_ = given;
  step_ = 0.01;
  maxStep_ = 0.1;
  stepCount_ = 0;
  format_ = ZString();
}

ZString ZShapeValue::ToText() const { return FormatShapePosition(Get()); }

ZString ZShapeValue::NormalizedToText(double n) const { return FormatShapePosition(15.0 * n); }
