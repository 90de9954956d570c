// ZWaveTableRead.h
//
// The one-element steps of the wavetable kernels, shared by the references and by the
// one-at-a-time tails of every compiled copy (each translation unit gets its own copy:
// nothing here is merged across instruction sets). Included by the wavetable kernel
// sources only.
#pragma once

#include "library/kernels/ZWaveTable.h"

#include <cmath>
#include <cstdint>

#define ZWAVE_INLINE inline __attribute__((always_inline))

namespace zkernels_detail {
namespace {

// K = 2^-32 + 2^-64, the double nearest 1 / (2^32 - 1).
constexpr double kPhaseToPosition = 0x1p-32 + 0x1p-64;

// t truncated toward zero, or -2^31 where the processor's truncating conversion gives it
// (NaN, and |t| of 2^31 or more): never an out-of-range conversion.
ZWAVE_INLINE int32_t TruncIndex(double t) {
  return (t > -2147483649.0 && t < 2147483648.0) ? int32_t(t) : INT32_MIN;
}

// The fractional part (by floor, so negative phases wrap into [0, 1)) times 2^32 - 1,
// truncated; NaN and infinities give 0.
ZWAVE_INLINE uint32_t PhaseToFixed(double phase) {
  const double fraction = phase - std::floor(phase);
  if (!(fraction >= 0.0 && fraction <= 1.0)) return 0;
  return uint32_t(fraction * 4294967295.0);
}

// The one-at-a-time linear read: t and f in double, the guard point T[8192] after T[8191].
ZWAVE_INLINE float LinearTail(const float* T, float x) {
  const double t = double(x) * 8192.0;
  const int32_t i0 = TruncIndex(t);
  const float f = float(t - double(i0));
  const int32_t r = i0 & kWaveTableMask;
  const float y0 = T[r], y1 = T[r + 1];
  const float d = y1 - y0;
  const float p = d * f;
  return p + y0;
}

// Catmull-Rom through ym1, y0, y1, y2 at f, the four-wide grouping:
// ((0.5 f A + B) f + C) f + y0 with A = 3(y0 - y1) - ym1 + y2,
// B = (5 y0 + y2)(-0.5) + (2 y1 + ym1), C = 0.5 (y1 - ym1). halfF is 0.5 f.
ZWAVE_INLINE float CubicBodyStep(float ym1, float y0, float y1, float y2, float f, float halfF) {
  const float d = y0 - y1;
  const float a0 = 3.0f * d;
  const float a1 = a0 - ym1;
  const float A = a1 + y2;
  const float b0 = 5.0f * y0;
  const float b1 = b0 + y2;
  const float b2 = b1 * -0.5f;
  const float b3 = 2.0f * y1;
  const float b4 = b3 + ym1;
  const float B = b2 + b4;
  const float c0 = y1 - ym1;
  const float C = 0.5f * c0;
  float s = halfF * A;
  s = s + B;
  s = s * f;
  s = s + C;
  s = s * f;
  return s + y0;
}

// The tail grouping: (((2 y1 + ym1) + 0.5 ((-5 y0 - y2) + A f)) f + C) f + y0.
ZWAVE_INLINE float CubicTailStep(float ym1, float y0, float y1, float y2, float f) {
  const float d = y0 - y1;
  const float a0 = 3.0f * d;
  const float a1 = a0 - ym1;
  const float A = a1 + y2;
  const float m0 = -5.0f * y0;
  const float m1 = m0 - y2;
  const float af = A * f;
  const float m2 = m1 + af;
  const float m3 = 0.5f * m2;
  const float b3 = 2.0f * y1;
  const float b4 = b3 + ym1;
  const float c0 = y1 - ym1;
  const float C = 0.5f * c0;
  float s = b4 + m3;
  s = s * f;
  s = s + C;
  s = s * f;
  return s + y0;
}

// The one-at-a-time cubic read: the guard points T[-1], T[8192], T[8193] at the ends.
ZWAVE_INLINE float CubicTail(const float* T, float x) {
  const double t = double(x) * 8192.0;
  const int32_t i0 = TruncIndex(t);
  const float f = float(t - double(i0));
  const int32_t r = i0 & kWaveTableMask;
  return CubicTailStep(T[r - 1], T[r], T[r + 1], T[r + 2], f);
}

// The linear read of accumulator value P: point P >> 19, fraction (P & 0x7FFFF) 2^-19,
// reading the guard T[8192] after T[8191].
ZWAVE_INLINE float OscillatorLinearStep(const float* T, uint32_t P) {
  const uint32_t n = P >> 19;
  const float f = float(P & 0x7FFFFu) * 0x1p-19f;
  const float y0 = T[n], y1 = T[n + 1];
  const float d = y1 - y0;
  const float p = d * f;
  return p + y0;
}

// The one-at-a-time cubic read of accumulator value P, through the guard points.
ZWAVE_INLINE float OscillatorCubicTailStep(const float* T, uint32_t P) {
  const int32_t n = int32_t(P >> 19);
  const float f = float(P & 0x7FFFFu) * 0x1p-19f;
  return CubicTailStep(T[n - 1], T[n], T[n + 1], T[n + 2], f);
}

// The AVX copies' forms, each fma one rounding (std::fma is the instruction there; the
// test models call the same functions). Linear: fma(f, y1 - y0, y0).
ZWAVE_INLINE float LinearFusedStep(float y0, float y1, float f) { return std::fma(f, y1 - y0, y0); }

// Catmull-Rom of the lanes: a = fma(y0 - y1, 3, y2 - ym1), s = fma(y0, 5, y2),
// b = fma(y1, 2, ym1); t = fma(a, halfF, fma(-0.5, s, b)); t = fma(t, f, 0.5 (y1 - ym1));
// fma(t, f, y0).
ZWAVE_INLINE float CubicLaneFusedStep(float ym1, float y0, float y1, float y2, float f, float halfF) {
  const float a = std::fma(y0 - y1, 3.0f, y2 - ym1);
  const float s = std::fma(y0, 5.0f, y2), b = std::fma(y1, 2.0f, ym1);
  float t = std::fma(a, halfF, std::fma(-0.5f, s, b));
  t = std::fma(t, f, (y1 - ym1) * 0.5f);
  return std::fma(t, f, y0);
}

// The same polynomial grouped as the one-at-a-time elements take it: u = fma(f, a, -s),
// t = fma(0.5, u, b), then the two outer steps.
ZWAVE_INLINE float CubicRemainderFusedStep(float ym1, float y0, float y1, float y2, float f) {
  const float a = std::fma(y0 - y1, 3.0f, y2 - ym1);
  const float s = std::fma(y0, 5.0f, y2), b = std::fma(y1, 2.0f, ym1);
  float t = std::fma(0.5f, std::fma(f, a, -s), b);
  t = std::fma(t, f, (y1 - ym1) * 0.5f);
  return std::fma(t, f, y0);
}

// The one-at-a-time reads of the AVX copies: index and fraction as LinearTail and
// CubicTail, the fused forms above.
ZWAVE_INLINE float LinearFusedTail(const float* T, float x) {
  const double t = double(x) * 8192.0;
  const int32_t i0 = TruncIndex(t);
  const float f = float(t - double(i0));
  const int32_t r = i0 & kWaveTableMask;
  return LinearFusedStep(T[r], T[r + 1], f);
}

ZWAVE_INLINE float CubicFusedTail(const float* T, float x) {
  const double t = double(x) * 8192.0;
  const int32_t i0 = TruncIndex(t);
  const float f = float(t - double(i0));
  const int32_t r = i0 & kWaveTableMask;
  return CubicRemainderFusedStep(T[r - 1], T[r], T[r + 1], T[r + 2], f);
}

ZWAVE_INLINE float OscillatorLinearFusedStep(const float* T, uint32_t P) {
  const uint32_t n = P >> 19;
  return LinearFusedStep(T[n], T[n + 1], float(P & 0x7FFFFu) * 0x1p-19f);
}

ZWAVE_INLINE float OscillatorCubicFusedStep(const float* T, uint32_t P) {
  const int32_t n = int32_t(P >> 19);
  return CubicRemainderFusedStep(T[n - 1], T[n], T[n + 1], T[n + 2], float(P & 0x7FFFFu) * 0x1p-19f);
}

// The position of accumulator value P: the float nearest P * K.
ZWAVE_INLINE float PhasePosition(uint32_t P) { return float(double(P) * kPhaseToPosition); }

// A phase carried in single precision: P rounded to float, times 2^-32.
ZWAVE_INLINE double RoundedPhase(uint32_t P) { return double(float(P)) * 0x1p-32; }

} // namespace
} // namespace zkernels_detail
