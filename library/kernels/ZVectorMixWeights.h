// ZVectorMixWeights.h
//
// The four coefficients of `AddMixFourCubic` (ZVectorMix.h), formed once per call by the
// reference and by every compiled copy alike. Internal linkage on purpose: each
// instruction set's translation unit keeps its own copy.
#pragma once

namespace {

// ck = wk(t) * gk with the cubic Hermite weights from p1 (t = 0) to p2 (t = 1), each step
// rounded to float in this order.
struct ZCubicMixCoefficients {
  float c0, c1, c2, c3;
};

inline ZCubicMixCoefficients CubicMixCoefficients(float t, float g0, float g1, float g2, float g3) {
  const float t2 = t * t;
  const float t3 = t * t2;
  return {(2.0f * t2 - (t + t3)) * g0, (t3 + (1.0f - 2.0f * t2)) * g1, ((t2 + t) - t3) * g2, (t3 - t2) * g3};
}

} // namespace
