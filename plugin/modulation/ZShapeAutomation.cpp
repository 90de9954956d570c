#include "plugin/modulation/ZShapeAutomation.h"

#include "library/modulation/ZPointArray.h"
#include "plugin/parameters/ZParameter.h"

#include <algorithm>

ZShapeAutomation::~ZShapeAutomation() {
  Name = ZString();
  for (ZParameter*& parameter : parameters_) {
    delete parameter;
    parameter = nullptr;
  }
  parameters_.clear();
  parameters_.shrink_to_fit();
  DetachAllEvents();
}

void ZShapeAutomation::Snapshot(const ZPointArray& curve) {
  count_ = std::min(curve.Count(), kMaxPoints);
  for (int32_t i = 0; i < count_; ++i) points_[i] = curve[i];
}
