// ZSmoothingKernel.h
//
// A Gaussian smoothing kernel over a curve whose ends are held: r = ceil(width) taps on
// each side, tap k = exp(-(2k / width)^2) (mixed towards flat by `flatness`), normalised
// by the sum 2v + 1 (v the sum of one side). The curve is padded with r copies of its
// first and of its last value, so the ends are neither wrapped nor pulled to zero. The
// weighted-maximum form gives every point the largest of its neighbours times their tap,
// with the centre weighted 1, so a peak spreads with Gaussian flanks.
//
//   ZSmoothingKernel kernel;
//   kernel.SetWidth(51.2, 0.0);
//   kernel.Apply(curve, curve, 1024, true);   // radius 52: through the FFT
//
// SetWidth and the first Apply of a longer curve allocate; one thread at a time.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZSmoothingFilter.h"

#include <cstdint>

class ZSmoothingKernel {
public:
  ZSmoothingKernel() = default;
  ZSmoothingKernel(const ZSmoothingKernel&) = delete;
  ZSmoothingKernel& operator=(const ZSmoothingKernel&) = delete;

  // Nothing happens when both are unchanged (within 1e-10).
  void SetWidth(double width, double flatness);
  // Weighted mean; `out` may be `in`. Radii of 31 and more go through the FFT when
  // `allowFFT`.
  void Apply(const float* in, float* out, int32_t count, bool allowFFT);
  // Weighted maximum; `out` may be `in`.
  void ApplyMaximized(const float* in, float* out, int32_t count);

  double GetWidth() const { return filter_.GetLength(); }
  int32_t GetRadius() const { return filter_.GetHalfWidth(); }
  // Tap -r first, normalised.
  const float* GetTaps() const { return filter_.GetTaps(); }

private:
  const float* Pad(const float* in, int32_t count);

  ZSmoothingFilter filter_;
  ZAlignedArray<float> padded_;
  ZAlignedArray<float> result_;
};
