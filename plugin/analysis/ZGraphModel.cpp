/*
 * Finds the band under a pixel by testing the limits in list order.
 */
#include "plugin/analysis/ZGraphModel.h"

#include "library/gui/controls/ZGraphScale.h"
#include "plugin/parameters/ZValue.h"

#include <cmath>

int32_t ZGraphModel::BandAt(double x, const ZFrequencyScale& axis, double width) const {
  if (limits.empty()) return -1;
  for (size_t i = 0; i < limits.size(); ++i) {
    const ZValue* v = limits[i].value;
    // A limit without a value sits at pixel 0; a value of 3 means 1000 Hz.
    const double at = v ? axis.Position(std::pow(10.0, v->Get())) * width : 0.0;
    if (at > x) return int32_t(i);
  }
  return int32_t(limits.size());
}
