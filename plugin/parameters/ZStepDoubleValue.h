// ZStepDoubleValue.h
//
// A double value whose number stays on whole multiples of a quantum (0.01 unless a GUI
// description's "step" gives another): every clamp rounds the number to the nearest
// multiple, halves up, and then limits it to the range. The description element
// "stepdouble" makes one.
//
//   ZStepDoubleValue ratio(ZValueStorage(0.0), 0.0, 1.0);
//   ratio.Set(0.376);                         // 0.38
//
// Not synchronised (see ZValueBase).
#pragma once

#include "plugin/parameters/ZValue.h"

class ZStepDoubleValue : public ZValue {
public:
  ZStepDoubleValue(const ZValueStorage& storage, double min, double max) : ZValue(storage, min, max) {}

  // The double value's attributes, then "step": the quantum (a step that is not a
  // positive finite number is ignored).
  void LoadAttributes(ZXMLNode& node) override;
  // number := floor(number / quantum + 0.5) x quantum (changed flag set), then the range
  // (a number that is not a number lands on the minimum, as for every value).
  void Clamp() override;

  double GetQuantum() const { return quantum_; }

protected:
  double quantum_ = 0.01;
  double inverse_ = 100.0;
};
