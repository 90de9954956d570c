// ZSmoothingFilter.h
//
// Circular smoothing of one period: a symmetric kernel of 2e + 1 taps (e = ceil(L) for a
// length L), tap i = exp(-(2i / L)^2), optionally mixed towards a flat kernel, normalised
// to a sum of 1, and applied as out[k] = sum over j = -e..e of tap_j in[(k + j) mod n].
// Kernels of half-width 1 or less copy the input; below a half-width of 31 the sum is
// formed directly, from 31 on through the FFT (the same result within rounding). Not the
// edge-padded ZSmoothingKernel.
//
//   ZSmoothingFilter filter;                  // one tap: a copy
//   filter.Setup(256.0, 0.0);                 // 513 taps
//   filter.Apply(period, period, 8192, true); // in place
//
// Setup and Apply allocate when a kernel or a count needs more room than any before
// (Reserve makes that room in advance); after that neither allocates. One thread at a time.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZFFT.h"

#include <cstdint>

class ZSmoothingFilter {
public:
  static constexpr int32_t kDirectBelow = 31;

  ZSmoothingFilter();
  ZSmoothingFilter(const ZSmoothingFilter&) = delete;
  ZSmoothingFilter& operator=(const ZSmoothingFilter&) = delete;

  // The kernel of `length` mixed with a flat one by `flatMix` (0: none). The same length
  // and mix again (both within 1e-10) keep the kernel. A length below 1e-10 (or NaN)
  // gives the one-tap kernel.
  void Setup(double length, double flatMix);
  // Room for kernels up to `maxHalfWidth` applied to `count` values, so that later
  // Setup and Apply calls within it allocate nothing.
  void Reserve(int32_t maxHalfWidth, int32_t count);
  // Circular convolution of `count` values; `out` may be `in`. `fastAllowed` lets
  // half-widths of kDirectBelow and more use the FFT.
  void Apply(float* out, const float* in, int32_t count, bool fastAllowed);

  int32_t GetHalfWidth() const { return halfWidth_; }
  int32_t GetTapCount() const { return 2 * halfWidth_ + 1; }
  // Tap -e first.
  const float* GetTaps() const { return taps_.Items(); }
  double GetLength() const { return length_; }

private:
  void Grow(ZAlignedArray<float>& array, int32_t count);
  void PrepareSpectrum(int32_t count);

  ZAlignedArray<float> taps_;
  int32_t halfWidth_ = 0;
  double length_ = 0.0;
  double flatMix_ = 0.0;
  // The padded input: the last e values, the values, the first e values.
  ZAlignedArray<float> padded_;
  // The FFT form: the kernel's spectrum for the transform size, and the work frame.
  ZFFT fft_;
  ZAlignedArray<float> spectrum_;
  ZAlignedArray<float> frame_;
  int32_t spectrumHalfWidth_ = -1;
  int32_t spectrumSize_ = 0;
  bool spectrumValid_ = false;
};
