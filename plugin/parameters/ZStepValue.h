// ZStepValue.h
//
// A double value that snaps to multiples of a step: every clamp rounds the number to
// the nearest multiple (halves up), then limits it to the range.
//
//   ZStepValue ratio(ZValueStorage(0.0), 0.0, 1.0);
//   ratio.SetSnap(0.25);
//   ratio.Set(0.37);                         // 0.25
//
// Not synchronised (see ZValueBase).
#pragma once

#include "plugin/parameters/ZValue.h"

class ZStepValue : public ZValue {
public:
  using ZValue::ZValue;

  // The double value's attributes, then "step" (the snapping step).
  void LoadAttributes(ZXMLNode& node) override;
  void Clamp() override;

  double GetSnap() const { return snap_; }
  // A step of 0 or less, or not finite, snaps nothing.
  void SetSnap(double step);

private:
  double snap_ = 0.01;
  double reciprocal_ = 100.0;
};
