// ZLogFrequencyValue.h
//
// A frequency held as its base-10 logarithm, so the number itself moves evenly in
// pitch; shown and typed in hertz. A typed frequency of 0 or below has no logarithm: it
// leaves the number alone (and its position is the bottom of the range).
//
//   ZLogFrequencyValue cutoff(ZValueStorage(3.0), std::log10(20.0), std::log10(20000.0));
//   cutoff.ToText();                         // "1000 Hz"
#pragma once

#include "plugin/parameters/ZValue.h"

class ZLogFrequencyValue : public ZValue {
public:
  void AddEditorPanel(ZControl* dialog) override;
  using ZValue::ZValue;

  // The frequency of a period: log10(1 / seconds); false (number kept) for no positive
  // period.
  bool SetFromSeconds(double seconds) override;

protected:
  ZString FormatNumber(double x) const override;
  bool ParseNumber(const ZString& text, double& x) const override;
};
