/*
 * Maps frequencies to positions through the logarithms of the range ends, which the constructor
 * computes and RangeChanged refreshes. The single and block mappings read the same cached pair, so
 * they agree only while it matches min_ and max_.
 */
#include "plugin/parameters/ZFrequencyValue.h"
#include "plugin/parameters/ZValueEditorPanels.h"

#include "library/core/string/ZValueTexts.h"
#include "plugin/parameters/ZValueCurves.h"

#include <algorithm>
#include <cmath>

ZFrequencyValue::ZFrequencyValue(const ZValueStorage& storage, double min, double max)
    : ZNormalizedStepValue(storage, min, max), logMin_(std::log(min)), logMax_(std::log(max)) {
  step_ = (max - min) * 0.00025;
  // An empty or reversed range, or one that is not a number, fails this test and gets step 1. For
  // 20 to 20000 the step is 19980 * 0.00025 = 4.995 and the maximum step 49.95.
  if (!(step_ > 0.0)) step_ = 1.0;
  maxStep_ = 10.0 * step_;
}

bool ZFrequencyValue::SetFromSeconds(double seconds) {
  if (!(seconds > 1e-10)) return false;
  WriteNumber(1.0 / seconds);
  return true;
}

double ZFrequencyValue::ValueToNormalized(double x) const {
  if (logMax_ == logMin_) return 0.0;
  // Raising x to min_ keeps 0 and negative numbers out of the logarithm and puts them at position
  // 0. Numbers above max_ are not limited and give more than 1.
  return (std::log(std::max(x, min_)) - logMin_) / (logMax_ - logMin_);
}

void ZFrequencyValue::RangeChanged() {
  ZNormalizedStepValue::RangeChanged();
  // Without this refresh, positions would still map to the old ends after a range change.
  logMin_ = std::log(min_);
  logMax_ = std::log(max_);
}

double ZFrequencyValue::FromNormalized(double n) const { return std::exp(logMin_ + n * (logMax_ - logMin_)); }

void ZFrequencyValue::FromNormalizedBlock(double* values, int32_t count) const {
  ExponentialBlock(values, count, logMin_, logMax_);
}

void ZFrequencyValue::FromNormalizedBlockFloat(float* values, int32_t count) const {
  ExponentialBlock(values, count, logMin_, logMax_);
}

ZString ZFrequencyValue::FormatNumber(double x) const { return FormatFrequency(x); }

bool ZFrequencyValue::ParseNumber(const ZString& text, double& x) const {
  // There is no failure path: whatever ParseFrequency makes of the text is taken as the number.
  x = ParseFrequency(text);
  return true;
}

void ZFrequencyValue::AddEditorPanel(ZControl* dialog) { ZValueEditorPanels::AddFrequencyPanel(dialog, GetMin(), GetMax()); }
