/*
 * Converts between linear gains and decibel text, and turns a changed processing gain into a
 * per-sample ramp that ends where the next block starts.
 */
#include "plugin/modulation/ZGainValue.h"

#include "library/core/string/ZValueTexts.h"

#include <cmath>

namespace {
// ln 10 / 20: decibels to the exponent of a linear gain.
constexpr double kLnPerDecibel = 0.11512925464970228;
} // namespace

ZString ZGainValue::FormatNumber(double x) const { return FormatGain(x); }

bool ZGainValue::ParseNumber(const ZString& text, double& x) const {
  const double decibels = text.ToDouble();
  // A text without a number keeps the value.
  if (std::isnan(decibels)) return false;
  // For -6 the exponent is -0.6908, giving 0.501187.
  x = std::exp(decibels * kLnPerDecibel);
  return true;
}

bool ZParameterGainRamp::ApplyGainFactor(double factor) {
  SetBoth(Value().Get() * factor);
  return true;
}

bool ZParameterGainRamp::GetGainRamp(int32_t length, double& start, double& increment, double scale) {
  const double c = processing_.Get();
  const double p = previous_;
  // From 0.5 to 1 over 100 samples at scale 1, the increment is 0.005. An empty block leaves the
  // change pending.
  if (std::fabs(c - p) >= 1e-10 && length > 0) {
    start = p * scale;
    increment = (c - p) * scale / double(length);
    previous_ = c;
    return true;
  }
  start = c * scale;
  increment = 0.0;
  return false;
}
