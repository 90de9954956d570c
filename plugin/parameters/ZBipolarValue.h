// ZBipolarValue.h
//
// A signed value drawn from the middle of its range: format "{0;+.02}", origin 0.5, and
// the plain text "0" within 1e-10 of zero.
//
//   ZBipolarValue pan(ZValueStorage(0.0), -12.0, 12.0);
#pragma once

#include "plugin/parameters/ZValue.h"

class ZBipolarValue : public ZValue {
public:
  ZBipolarValue(const ZValueStorage& storage, double min, double max);

protected:
  ZString FormatNumber(double x) const override;
};
