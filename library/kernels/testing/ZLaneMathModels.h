// ZLaneMathModels.h
//
// Test-only scalar models of the AVX levels' lane exponential, logarithm, power, sine and
// cosine (ZLaneMath.h), one lane at a time with std::fma in the levels' order, and of the
// spectral tilt's AVX stepping built on them.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

inline float LaneExpModel(float x) {
  if (!(std::fabs(x) < 87.3f)) return std::isnan(x) ? x : x < 0.0f ? 0.0f : std::numeric_limits<float>::infinity();
  const float k = std::nearbyint(x * 1.442695f);
  const float t = std::fma(k, 0.693359375f, -x);
  const float r = std::fma(k, 0.000212194442f, -t);
  const float r2 = r * r, r4 = r2 * r2;
  const float a = std::fma(r, 0.16666667f, 0.5f);
  float b = std::fma(r, 0.0001984127f, 0.0013888889f);
  b = std::fma(b, r4, a);
  float c = std::fma(r, 0.008333334f, 0.041666668f);
  c = std::fma(c, r2, b);
  const float p = std::fma(c, r2, r);
  const float s = std::bit_cast<float>(std::bit_cast<uint32_t>(k + 8388735.0f) << 23);
  return std::fma(p, s, s);
}

// avx512: the AVX-512 level's order of the last additions.
inline float LaneLogModel(float v, bool avx512) {
  const uint32_t bits = std::bit_cast<uint32_t>(v);
  if (std::isnan(v) || v == std::numeric_limits<float>::infinity()) return v;
  if ((bits & 0x7F800000u) == 0) return -std::numeric_limits<float>::infinity();
  if (v < 1.1754944e-38f) return std::bit_cast<float>(0x7FC00101u);
  const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F000000u);
  const int biased = int((bits >> 23) & 0xFF);
  const bool upper = m > 0.70710677f;
  const float x = upper ? m - 1.0f : (m - 1.0f) + m;
  const float n = float(biased - 127) + (upper ? 1.0f : 0.0f);
  const float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4;
  float a = std::fma(x, -0.24999994f, 0.3333333f);
  a = std::fma(x8, 0.070376836f, a);
  float b = std::fma(x, -0.16668057f, 0.20000714f);
  b = std::fma(b, x2, a);
  const float c = std::fma(x, -0.12420141f, 0.14249323f);
  float d = std::fma(x, -0.1151461f, 0.116769984f);
  d = std::fma(d, x2, c);
  const float p = std::fma(d, x4, b);
  if (!avx512) {
    const float r = (x2 * x) * p;
    const float lo = std::fma(n, 0.000212194442f, -r);
    const float h = std::fma(x2, 0.5f, -x);
    return std::fma(n, 0.693359375f, -(h + lo));
  }
  float ln = std::fma((x2 * x), p, std::fma(-x2, 0.5f, x));
  ln = std::fma(n, -0.000212194442f, ln);
  return std::fma(n, 0.693359375f, ln);
}

// The shared reduction of the lane sine and cosine: q the even quadrant count, s and c
// the polynomials of r = |y| - q pi/4; an overflowed count (q < 0) gives s 0 and c 1
// (the vector form does so only when some lane of its vector is finite).
inline void LaneSineCosineModel(float y, int32_t& q, float& s, float& c) {
  const float xa = std::fabs(y);
  const float scaled = xa * 1.27323949f;
  // The processor's truncation: out of range (and NaN) gives INT32_MIN.
  const int32_t j = scaled < 2147483648.0f ? int32_t(scaled) : INT32_MIN;
  q = int32_t(uint32_t(j) + 1u) & ~1;
  const float g = float(q);
  float r = std::fma(-g, 0.78515625f, xa);
  r = std::fma(-g, 2.41875648e-4f, r);
  r = std::fma(-g, 3.77489506e-8f, r);
  const float r2 = r * r, r4 = r2 * r2;
  s = std::fma(r2, 0.00833216123f, -0.166666552f);
  s = std::fma(r4, -1.95152956e-4f, s);
  s = std::fma(s, r2 * r, r);
  const float c0 = std::fma(-r2, 0.5f, 1.0f);
  c = std::fma(r2, -0.00138873165f, 0.0416666456f);
  c = std::fma(r4, 2.44331568e-5f, c);
  c = std::fma(c, r4, c0);
  if (q < 0 && std::isfinite(y)) s = 0.0f, c = 1.0f;
}

inline float LaneSinModel(float y) {
  int32_t q;
  float s, c;
  LaneSineCosineModel(y, q, s, c);
  const float p = (q & 2) == 0 ? s : c;
  const uint32_t sign = ((uint32_t(q) << 29) ^ std::bit_cast<uint32_t>(y)) & 0x80000000u;
  return std::bit_cast<float>(std::bit_cast<uint32_t>(p) ^ sign);
}

inline float LaneCosModel(float y) {
  int32_t q;
  float s, c;
  LaneSineCosineModel(y, q, s, c);
  const float p = (q & 2) == 0 ? c : s;
  const uint32_t sign = ((uint32_t(q) << 29) + 0x40000000u) & 0x80000000u;
  return std::bit_cast<float>(std::bit_cast<uint32_t>(p) ^ sign);
}

inline float LanePowModel(float x, float y, bool avx512) { return LaneExpModel(y * LaneLogModel(x, avx512)); }

// The spectral tilt at an AVX level: chunks of 1024 bins, the ratios of whole groups of
// eight as float(i x (rate d)) and the rest as float((i x rate) x d), d = 1 / (40 count);
// the first n - n mod 4 bins of a chunk in lanes, the rest through the library.
template <bool kAvx512>
void SpectralTiltModel(float* dst, const float* src, int count, double tilt, double rate) {
  if (count <= 0) return;
  const float k = float(tilt * 0.16609640474436813);
  const double d = 1.0 / double(int64_t(40) * count);
  for (int first = 0; first < count; first += 1024) {
    const int n = count - first < 1024 ? count - first : 1024;
    const int whole = n & ~7, lanes = n & ~3;
    for (int i = 0; i < n; ++i) {
      const double bin = double(first + i);
      const float ratio = i < whole ? float(bin * (rate * d)) : float((bin * rate) * d);
      const float f = ratio > 1.0f ? ratio : 1.0f;
      float gain;
      if (i < lanes) {
        gain = LaneExpModel(LaneLogModel(f, kAvx512) * k);
      } else {
        const float ln = float(std::log(double(f)));
        gain = float(std::exp(double(ln * k)));
      }
      dst[first + i] = gain * src[first + i];
    }
  }
}
