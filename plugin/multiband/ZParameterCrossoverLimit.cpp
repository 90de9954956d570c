#include "plugin/multiband/ZParameterCrossoverLimit.h"

#include <cmath>

ZParameterCrossoverLimit::ZParameterCrossoverLimit() : ZValueParameterT<ZValue>(kMinimum, kMaximum) {
  value_.SetSteps(0.00075, 0.0075);
  value_.SetDefault(std::log10(440.0));
  value_.Set(std::log10(440.0));
}
