// ZPercentValue.h
//
// A ratio shown in percent ("50.0%", "0.50%"); a typed number is read as percent.
//
//   ZPercentValue mix(ZValueStorage(0.5), 0.0, 1.0);
//   mix.FromText("25");                    // 0.25
#pragma once

#include "plugin/parameters/ZValue.h"

class ZPercentValue : public ZValue {
public:
  using ZValue::ZValue;

protected:
  ZString FormatNumber(double x) const override;
  bool ParseNumber(const ZString& text, double& x) const override;
};
