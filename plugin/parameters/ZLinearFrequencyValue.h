// ZLinearFrequencyValue.h
//
// A frequency in hertz on a linear position scale, shown and typed as a frequency
// ("1000 Hz", "12.5 kHz").
//
//   ZLinearFrequencyValue tone(ZValueStorage(1000.0), 20.0, 20000.0);
//   tone.FromText("2 kHz");                 // 2000
//
// Not synchronised (see ZValueBase).
#pragma once

#include "plugin/parameters/ZValue.h"

class ZLinearFrequencyValue : public ZValue {
public:
  void AddEditorPanel(ZControl* dialog) override;
  using ZValue::ZValue;

protected:
  ZString FormatNumber(double x) const override;
  bool ParseNumber(const ZString& text, double& x) const override;
};
