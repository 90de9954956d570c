/*
 * Builds the two "Off" ranges, where the last constructor argument puts the word at the bottom
 * (false) or the top (true), and converts hertz to and from the stored logarithm.
 */
#include "plugin/parameters/ZParameterFrequencyOff.h"

#include <cmath>

ZParameterFrequencyLowOff::ZParameterFrequencyLowOff()
    : ZLogarithmicParameterT<ZFrequencyWordValue>(20.0, 20000.0, "Off", false) {}

ZParameterFrequencyHighOff::ZParameterFrequencyHighOff()
    : ZLogarithmicParameterT<ZFrequencyWordValue>(20.0, 20000.0, "Off", true) {}

template <class Base>
double ZLogStoredT<Base>::ToStored(double x) const {
  return std::log10(x);
}

template <class Base>
double ZLogStoredT<Base>::FromStored(double x) const {
  const double hertz = std::pow(10.0, x);
  const double min = this->value_.GetMin(), max = this->value_.GetMax();
  // Rounding in log10 and pow can miss an end slightly, so results within 0.0001 Hz snap to it.
  // Numbers beyond the range are clamped as well: a stored 5 gives 100000 Hz and reads as 20000.
  if (hertz < min + 0.0001) return min;
  if (hertz > max - 0.0001) return max;
  return hertz;
}

template class ZLogStoredT<ZParameterFrequencyLowOff>;
template class ZLogStoredT<ZParameterFrequencyHighOff>;
template class ZLogStoredT<ZParameterFrequency>;
