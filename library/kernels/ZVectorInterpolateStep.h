// ZVectorInterpolateStep.h
//
// The one-position step of the cubic resampler, shared by the reference and by the
// one-at-a-time tails of every compiled copy (each translation unit gets its own inline
// copy, so nothing is merged across instruction sets). Included by the resampling kernel
// sources only.
#pragma once

#include "library/kernels/ZVectorInterpolate.h"

#include <cstdint>

namespace zkernels_detail {
namespace {

// The fraction of a position as a float: the 32-bit fraction rounded once, times 2^-32.
inline __attribute__((always_inline)) float ResampleFraction(uint32_t fraction) {
  return float(double(fraction) * 0x1p-32);
}

// Catmull-Rom through ym1, y0, y1, y2 at t, in the documented order of operations:
// A = 3(y0 - y1) - ym1 + y2, B = ym1 + 2 y1 - (5 y0 + y2) / 2, C = (y1 - ym1) / 2,
// ((t / 2 A + B) t + C) t + y0. The vector copies repeat it operation for operation.
inline __attribute__((always_inline)) float ResampleCubicStep(float ym1, float y0, float y1, float y2, float t) {
  const float a = 3.0f * (y0 - y1) - ym1 + y2;
  const float b = ym1 + 2.0f * y1 - (5.0f * y0 + y2) / 2.0f;
  const float c = (y1 - ym1) / 2.0f;
  return ((t / 2.0f * a + b) * t + c) * t + y0;
}

// The cubic read of one position: S[k], S[k + 1], S[k + 2], S[k + 3] around index k.
inline __attribute__((always_inline)) float ResampleAt(const float* S, ResamplePosition p) {
  const float* s = S + p.index;
  return ResampleCubicStep(s[0], s[1], s[2], s[3], ResampleFraction(p.fraction));
}

} // namespace
} // namespace zkernels_detail
