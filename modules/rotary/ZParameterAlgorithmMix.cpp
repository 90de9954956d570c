/*
 * Turns the mix ratio into its two-share text, simulator first.
 */
#include "modules/rotary/ZParameterAlgorithmMix.h"

#include <cmath>

ZString ZAlgorithmMixValue::FormatNumber(double x) const {
  const double math = std::nearbyint(100.0 * x);  // the default rounding: halves to even
  // For 0.125 the shares 87.5 and 12.5 round to 88 and 12.
  const double simulator = std::nearbyint(100.0 - 100.0 * x);
  ZString text = ZString::Int(int64_t(simulator));
  text.Append("% sim, ");
  text.Append(ZString::Int(int64_t(math)));
  text.Append("% math");
  return text;
}
