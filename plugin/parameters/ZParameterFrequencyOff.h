// ZParameterFrequencyOff.h
//
// Frequency parameters of 20..20000 Hz on a logarithmic scale with the word "Off" at one
// end: at the bottom (a high-pass that is off) or at the top (a low-pass that is off).
// Each exists twice: the plain kind stores the frequency in hertz, the Log twin stores
// its base-10 logarithm (a stored number within 0.0001 of an end of the range reads as
// exactly that end).
//
//   ZParameterFrequencyLowOff highPass;        // position 0 shows "Off"
//   ZParameterFrequencyHighOffLog lowPass;     // stores 3 for 1000 Hz
#pragma once

#include "plugin/parameters/ZFrequencyValue.h"
#include "plugin/parameters/ZParameterFrequency.h"
#include "plugin/parameters/ZValueParameter.h"

class ZParameterFrequencyLowOff : public ZLogarithmicParameterT<ZFrequencyWordValue> {
public:
  ZParameterFrequencyLowOff();
};

class ZParameterFrequencyHighOff : public ZLogarithmicParameterT<ZFrequencyWordValue> {
public:
  ZParameterFrequencyHighOff();
};

// log10 of the frequency in the store.
template <class Base>
class ZLogStoredT : public Base {
public:
  double ToStored(double x) const override;
  double FromStored(double x) const override;
};

using ZParameterFrequencyLowOffLog = ZLogStoredT<ZParameterFrequencyLowOff>;
using ZParameterFrequencyHighOffLog = ZLogStoredT<ZParameterFrequencyHighOff>;
// The modules' frequency parameter: no word, log10 in the store.
using ZParameterFrequencyLog = ZLogStoredT<ZParameterFrequency>;

extern template class ZLogStoredT<ZParameterFrequencyLowOff>;
extern template class ZLogStoredT<ZParameterFrequencyHighOff>;
extern template class ZLogStoredT<ZParameterFrequency>;
