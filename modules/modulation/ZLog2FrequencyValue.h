// ZLog2FrequencyValue.h
//
// A frequency held as its base-2 logarithm (the frequency is 2^number), shown and typed in
// hertz. A typed frequency of 0 or below has no logarithm: the number stays and the text
// counts as unread (its position is 0).
//
//   ZLog2FrequencyValue rate(ZValueStorage(0.0), -5.0, 5.0);
//   rate.FromText("1 kHz");                 // log2(1000), limited to the range
//   rate.SetFromSeconds(0.5);               // 1: 2 Hz
#pragma once

#include "plugin/parameters/ZValue.h"

class ZLog2FrequencyValue : public ZValue {
public:
  using ZValue::ZValue;

  // The type-in dialog's piano when 2^minimum .. 2^maximum Hz reaches the audible band.
  void AddEditorPanel(ZControl* dialog) override;

  // log2(1 / seconds), limited; false (number kept) unless seconds - 1e-10 > 0.
  bool SetFromSeconds(double seconds) override;

protected:
  // The frequency e^(x ln 2) as a frequency text.
  ZString FormatNumber(double x) const override;
  // log2 of a positive frequency text; false otherwise.
  bool ParseNumber(const ZString& text, double& x) const override;
};
