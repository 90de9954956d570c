// ZVectorPanMatrix.h
//
// The 2 x 2 matrices of the stereo placement kernels (ZVectorPan.h), formed once per call
// by the reference and by every compiled copy alike. Internal linkage on purpose: each
// instruction set's translation unit keeps its own copy, so none of them can stand in
// for another's.
#pragma once

#include <cmath>

namespace {

// a_oi: output o from input i.
struct ZPanMatrix {
  float a00, a01, a10, a11;
};

// Coefficients are formed first and then applied; the zero ones are applied like the
// others, so an infinite sample on the silent side still yields NaN.
inline ZPanMatrix PanMatrix(float gain, float pan) {
  if (pan >= 0.0f) return {(1.0f - pan) * gain, 0.0f, pan * gain, gain};
  return {gain, (-gain) * pan, 0.0f, (1.0f + pan) * gain};
}

inline ZPanMatrix ScaledMatrix(const ZPanMatrix& m, float s) { return {m.a00 * s, m.a01 * s, m.a10 * s, m.a11 * s}; }

inline float SideScale(float sideLevel, float pan) { return (sideLevel - 1.0f) * std::fabs(pan) + 1.0f; }

// u and v of the width matrix, as a matrix {u, v, v, u}.
inline ZPanMatrix WidthMatrix(float width, bool normalise) {
  // An exact reciprocal square root stands in for the estimate refined by one Newton
  // step; the two agree to about 1e-6.
  const float k = normalise ? 0.5f / std::sqrt(width * width * 0.5f + 0.5f) : 0.5f;
  const float u = k * (1.0f + width);
  const float v = k * (1.0f - width);
  return {u, v, v, u};
}

// The normalised width matrix followed by the pan matrix.
inline ZPanMatrix PanWidthMatrix(float gain, float pan, float width) {
  const ZPanMatrix a = PanMatrix(gain, pan);
  const ZPanMatrix w = WidthMatrix(width, true);
  const float u = w.a00, v = w.a01;
  return {a.a00 * u + a.a01 * v, a.a00 * v + a.a01 * u, a.a10 * u + a.a11 * v, a.a10 * v + a.a11 * u};
}

// A width this close to 1 leaves the pair as it is.
inline bool UnityWidth(float width) { return std::fabs(double(width - 1.0f)) < 1e-10; }

} // namespace
