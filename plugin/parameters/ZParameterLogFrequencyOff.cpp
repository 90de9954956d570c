/*
 * Starts both kinds at the end of the shared range that reads "Off", which is also their default:
 * the bottom for the low kind, the top for the high one.
 */
#include "plugin/parameters/ZParameterLogFrequencyOff.h"

namespace {

constexpr double kMin = ZParameterLogFrequencyLowOff::kMinimum;
constexpr double kMax = ZParameterLogFrequencyLowOff::kMaximum;

template <class V>
void Prepare(V& value, double initial) {
  // Steps add to the logarithm, so 0.00075 multiplies the frequency by about 1.0017 wherever it
  // stands.
  value.SetSteps(0.00075, 0.0075);
  value.SetDefault(initial);
  value.Set(initial);
}

} // namespace

ZParameterLogFrequencyLowOff::ZParameterLogFrequencyLowOff()
    : ZValueParameterT<ZLogFrequencyValueLowOff>(kMin, kMax) {
  Prepare(value_, kMin);
}

ZParameterLogFrequencyHighOff::ZParameterLogFrequencyHighOff()
    : ZValueParameterT<ZLogFrequencyValueHighOff>(kMin, kMax) {
  Prepare(value_, kMax);
  value_.SetOrigin(1.0);  // drawn from the top (a position)
}
