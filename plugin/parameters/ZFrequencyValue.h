// ZFrequencyValue.h
//
// Frequencies in hertz on a logarithmic scale: a normalised position n is the number
// exp(ln min + n * (ln max - ln min)), so 0.5 of 20..20000 Hz is the geometric mean
// 632.46 Hz. Shown and typed as frequencies ("1.5 kHz"); positions above 1 are not
// limited. The word kinds show a word ("Off") at the bottom or at the top of the range.
//
//   ZFrequencyValue cutoff(ZValueStorage(1000.0), 20.0, 20000.0);
//   cutoff.SetFromSeconds(0.002);            // 500 Hz
//
// Not synchronised (see ZValueBase); the block mappings never allocate.
#pragma once

#include "plugin/parameters/ZNormalizedStepValue.h"
#include "plugin/parameters/ZWordValue.h"

class ZFrequencyValue : public ZNormalizedStepValue {
public:
  void AddEditorPanel(ZControl* dialog) override;
  ZFrequencyValue(const ZValueStorage& storage, double min, double max);

  // 1 / seconds for a time above 1e-10; false otherwise.
  bool SetFromSeconds(double seconds) override;
  double ValueToNormalized(double x) const override;
  void RangeChanged() override;
  double FromNormalized(double n) const override;
  void FromNormalizedBlock(double* values, int32_t count) const override;
  void FromNormalizedBlockFloat(float* values, int32_t count) const override;

  // ln min and ln max.
  double GetLogMin() const { return logMin_; }
  double GetLogMax() const { return logMax_; }

protected:
  ZString FormatNumber(double x) const override;
  bool ParseNumber(const ZString& text, double& x) const override;

private:
  double logMin_;
  double logMax_;
};

// A frequency value that shows a word at the bottom (or the top) of its range.
using ZFrequencyWordValue = ZWordValueT<ZFrequencyValue>;
