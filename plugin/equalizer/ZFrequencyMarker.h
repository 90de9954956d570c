// ZFrequencyMarker.h
//
// The equaliser's pass-filter frequency marker: a value marker bound to a frequency held
// as log10 Hz, whose x coordinate runs from 0 at 20 Hz to 1 at 20 kHz over the three
// decades. The equaliser keeps one for the high-pass and one for the low-pass frequency.
//
//   ZFrequencyMarker marker;
//   marker.Value = &highPassFrequency;
//   marker.PositionOf(3.0);            // 0.5663233347786729 (1 kHz)
//   marker.ValueText(3.0);             // FormatFrequency(1000)
//
// GUI thread, as every graph item; the bound value belongs to the owner.
#pragma once

#include "library/core/string/ZString.h"
#include "library/gui/ZGraphItem.h"

class ZFrequencyMarker : public ZGraphItem {
public:
  static constexpr double kMinValue = 1.3010299956639813;  // log10 20
  static constexpr double kMaxValue = 4.301029995663981;   // log10 20000

  // v / 3 - log10(20) / 3, limited to 0 .. 1.
  virtual double PositionOf(double value) const;
  // 3 p + log10 20, limited to log10 20 .. log10 20000.
  virtual double ValueAt(double position) const;
  // FormatFrequency of 10^v.
  virtual ZString ValueText(double value) const;

  const double* Value = nullptr;
};
