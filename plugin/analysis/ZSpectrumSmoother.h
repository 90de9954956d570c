// ZSpectrumSmoother.h
//
// The analyzer's bank of smoothing kernels between a smallest and a largest width, and
// the envelope that chooses between them along the frequency axis: K = ceil(log2(b/a))
// kernels after the first, widths growing quadratically from a to b; at point p the
// envelope's value squared times K picks (and blends) the two kernels around it. By
// default the envelope falls from 1 at 20 Hz to 0 at 20 kHz: the widest kernel smooths
// the bass, the narrowest the top. One kernel smooths everything alike.
//
//   ZSpectrumSmoother smoother;
//   smoother.SetWidths(10.24, 51.2);          // K = 3: four kernels
//   smoother.Process(curve, 1024, false);
//
// GUI thread (SetWidths also under the analyzer's owner lock); allocates while growing.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/modulation/ZPointArray.h"
#include "library/modulation/ZPointArrayEvaluator.h"
#include "plugin/analysis/ZSmoothingKernel.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZSpectrumSmoother {
public:
  ZSpectrumSmoother();

  // a = max(minimum, 1), b = max(maximum, a); nothing when both moved by less than 1e-10.
  void SetWidths(double minimum, double maximum);
  // In place; weighted maximum when `maximized`. Nothing without kernels.
  void Process(float* curve, int32_t count, bool maximized);

  int32_t GetKernelCount() const { return int32_t(kernels_.size()); }
  const ZSmoothingKernel& GetKernel(int32_t i) const { return *kernels_[size_t(i)]; }
  double GetMinWidth() const { return minWidth_; }
  double GetMaxWidth() const { return maxWidth_; }

  // X 0..1 along the display points, Y 0..1 from the smallest to the largest width.
  ZPointArray SmoothnessEnv;

private:
  void UpdateLevels(int32_t count);

  std::vector<std::unique_ptr<ZSmoothingKernel>> kernels_;
  double minWidth_ = -1.0;
  double maxWidth_ = -1.0;
  ZPointArrayEvaluator evaluator_;
  ZAlignedArray<float> levels_;  // per point: the envelope squared times K
  ZAlignedArray<float> outputs_;  // one curve per kernel
};
