// ZPhaseValue.h
//
// A phase in cycles, shown in degrees with the share of a cycle ("90° (25.0%)") and
// typed in degrees.
//
//   ZPhaseValue phase(ZValueStorage(0.0), 0.0, 1.0);
//   phase.FromText("90");                    // 0.25
#pragma once

#include "plugin/parameters/ZValue.h"

class ZPhaseValue : public ZValue {
public:
  using ZValue::ZValue;

protected:
  ZString FormatNumber(double x) const override;
  bool ParseNumber(const ZString& text, double& x) const override;
};
