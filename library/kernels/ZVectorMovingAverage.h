// ZVectorMovingAverage.h
//
// The running sums of CentredMovingAverage, shared by the reference and every compiled
// copy: the work is sequential (each output is the sum before it plus what entered and
// left the window), so the copies differ only in the platform routines that scale and
// clamp the result. Included by ZVectorSpectrum.cpp and ZVectorSpectrumSimd.h only.
#pragma once

#include "library/platform/ZVectorPrimitives.h"

#include <cassert>

namespace zkernels_detail {
namespace { // one copy per translation unit: never merged across instruction sets

// dst[j] = float(B + A), B the sum of src over j - h .. j - 1 and A over j .. j + r - 1,
// both in double; then dst *= float(1 / w) and, if asked, dst = max(dst, 0). Where an
// element enters a sum as another leaves it, their difference is formed in single
// precision. A window of 1 copies: the running sums would lose small elements next to
// large ones (their differences round to float) and turn infinities into NaN.
inline __attribute__((always_inline)) void MovingAverageSums(float* dst, const float* src, int n, int w,
                                                             bool clampNegative) {
  assert(w >= 1);
  assert(dst != src);
  if (n <= 0) return;
  if (w == 1) {
    VectorCopy(dst, src, n);
    if (clampNegative) VectorThresholdLowerInPlace(dst, n, 0.0f);
    return;
  }
  const int h = w / 2, r = (w + 1) / 2;
  double before = 0.0;
  double from = double(VectorSumAccurate(src, r < n ? r : n));
  if (w <= n) {
    int j = 0;
    for (; j < h; ++j) { // the part before j grows, the part from j on slides
      dst[j] = float(before + from);
      before += double(src[j]);
      from += double(src[j + r] - src[j]);
    }
    for (; j < n - r; ++j) { // both slide
      dst[j] = float(before + from);
      before += double(src[j] - src[j - h]);
      from += double(src[j + r] - src[j]);
    }
    for (; j < n; ++j) { // the part before j slides, the part from j on shrinks
      dst[j] = float(before + from);
      before += double(src[j] - src[j - h]);
      from -= double(src[j]);
    }
  } else {
    for (int j = 0; j < n; ++j) {
      dst[j] = float(before + from);
      before += double(src[j]);
      if (j - h >= 0) before -= double(src[j - h]);
      from -= double(src[j]);
      if (j + r < n) from += double(src[j + r]);
    }
  }
  VectorMultiplyConstantInPlace(dst, n, float(1.0 / double(w)));
  if (clampNegative) VectorThresholdLowerInPlace(dst, n, 0.0f);
}

} // namespace
} // namespace zkernels_detail
