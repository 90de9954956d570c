// ZGainRampModels.h
//
// Test-only models of the AVX2 and AVX-512 copies of the ramp and gain kernels
// (ZVectorRamp.h, ZVectorGainRamp.h), from their levels' documents: the ramp stepping of
// ZRampModels.h and the per-element arithmetic with std::fma where the documents fuse.
#pragma once

#include "library/kernels/testing/ZRampModels.h"

#include <cmath>

inline double FillRampModelAvx2(float* out, int count, double start, double step) {
  return RampModelAvx2By16(count, start, step, [=](int i, double r) { out[i] = float(r); });
}

inline double FillRampModelAvx512(float* out, int count, double start, double step) {
  const double s[2] = {start, 0}, d[2] = {step, 0};
  return RampModelAvx512(count, 32, false, 1, s, d, [=](int i, double r, double) { out[i] = float(r); });
}

inline double MultiplyByRampModelAvx2(float* out, const float* in, int count, double start, double step) {
  return RampModelAvx2By16(count, start, step, [=](int i, double r) { out[i] = float(r) * in[i]; });
}

inline double MultiplyByRampModelAvx512(float* out, const float* in, int count, double start, double step) {
  const double s[2] = {start, 0}, d[2] = {step, 0};
  return RampModelAvx512(count, 32, false, 1, s, d, [=](int i, double r, double) { out[i] = in[i] * float(r); });
}

inline void AddScaledByRampModelAvx2(float* out, const float* in, int count, double start, double step) {
  RampModelAvx2By16(count, start, step, [=](int i, double r) { out[i] = std::fma(in[i], float(r), out[i]); });
}

inline void AddScaledByRampModelAvx512(float* out, const float* in, int count, double start, double step) {
  const double s[2] = {start, 0}, d[2] = {step, 0};
  RampModelAvx512(count, 32, true, 1, s, d, [=](int i, double r, double) { out[i] = std::fma(in[i], float(r), out[i]); });
}

// Both AVX levels: one fused multiply-add per element.
inline void AddScaledModel(float* out, const float* in, int count, float gain) {
  for (int i = 0; i < count; ++i) out[i] = std::fma(gain, in[i], out[i]);
}
