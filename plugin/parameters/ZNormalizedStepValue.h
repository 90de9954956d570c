// ZNormalizedStepValue.h
//
// A value whose key steps move its normalised position (0.00025 per count) rather than
// its number, for ranges whose scale is not linear to the eye. Built with wheel steps of
// 1 and 100, or 1 % and 10 % of the range when 1 % of it is below 1.
//
//   ZNormalizedStepValue speed(ZValueStorage(1.0), 0.1, 10.0);
#pragma once

#include "plugin/parameters/ZValue.h"

class ZNormalizedStepValue : public ZValue {
public:
  ZNormalizedStepValue(const ZValueStorage& storage, double min, double max);

  bool IncrementSteps(int32_t count) override;
};
