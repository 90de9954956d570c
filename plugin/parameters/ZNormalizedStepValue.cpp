/*
 * Derives both wheel steps from 1 % of the range (0.1 to 10 gives 0.099 and 0.99) and sends key
 * steps to the position.
 */
#include "plugin/parameters/ZNormalizedStepValue.h"

ZNormalizedStepValue::ZNormalizedStepValue(const ZValueStorage& storage, double min, double max)
    : ZValue(storage, min, max) {
  const double percent = (max - min) * 0.01;
  if (percent < 1.0) SetSteps(percent, 10.0 * percent);
  else SetSteps(1.0, 100.0);
}

bool ZNormalizedStepValue::IncrementSteps(int32_t count) { return IncrementNormalized(count); }
