// ZLaneMathModels.h
//
// Test-only scalar models of the AVX levels' lane exponential, logarithm, power, sine and
// cosine (ZLaneMath.h), one lane at a time with std::fma in the levels' order, and of the
// spectral tilt's AVX stepping built on them.
#pragma once

#include "library/kernels/testing/ZSixteenLaneEstimate.h"

#include <xmmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// k: the reduction integer (LaneExpModel passes x log2(e) rounded to even).
inline float LaneExpWithIntegerModel(float x, float k) {
  // The negated comparison also catches NaN, which comes back unchanged. Beyond the limit the
  // result is exactly 0 or infinity, so LaneExpModel's k stays within -126..126 and the exponent
  // built below stays in the normal range.
  if (!(std::fabs(x) < 87.3f)) return std::isnan(x) ? x : x < 0.0f ? 0.0f : std::numeric_limits<float>::infinity();
  // The two constants differ by ln 2, so r = x - k ln 2. The first has few significant bits, which
  // keeps its product with k exact. For x = 1, k = 1 and r = 0.306853.
  const float t = std::fma(k, 0.693359375f, -x);
  const float r = std::fma(k, 0.000212194442f, -t);
  const float r2 = r * r, r4 = r2 * r2;
  const float a = std::fma(r, 0.16666667f, 0.5f);
  // b, c and p gather exp(r) - 1 up to r^7. The grouping decides where each rounding falls, so an
  // algebraically equal rewrite can change the last bit.
  float b = std::fma(r, 0.0001984127f, 0.0013888889f);
  b = std::fma(b, r4, a);
  float c = std::fma(r, 0.008333334f, 0.041666668f);
  c = std::fma(c, r2, b);
  const float p = std::fma(c, r2, r);
  // 8388735 is 2^23 + 127, and floats there are one apart, so the sum holds k + 127 in its low
  // bits. The shift moves that into the exponent field: k = 1 gives 128, thus s = 2.
  const float s = std::bit_cast<float>(std::bit_cast<uint32_t>(k + 8388735.0f) << 23);
  return std::fma(p, s, s);
}

inline float LaneExpModel(float x) { return LaneExpWithIntegerModel(x, std::nearbyint(x * 1.442695f)); }

// avx512: the AVX-512 level's order of the last additions.
inline float LaneLogModel(float v, bool avx512) {
  const uint32_t bits = std::bit_cast<uint32_t>(v);
  if (std::isnan(v) || v == std::numeric_limits<float>::infinity()) return v;
  // A zero exponent field means zero or a subnormal of either sign. This must precede the next
  // test, which would turn -0 into NaN.
  if ((bits & 0x7F800000u) == 0) return -std::numeric_limits<float>::infinity();
  // Only negative values, -infinity included, can still be below the smallest normal here.
  if (v < 1.1754944e-38f) return std::bit_cast<float>(0x7FC00101u);
  const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F000000u);
  const int biased = int((bits >> 23) & 0xFF);
  // Splitting at sqrt(1/2) keeps 1 + x close to 1: the upper part uses m and one more power of
  // two, the lower part 2m. v = 3 has biased 128 and m = 0.75, so x = -0.25, n = 2, and 4 x 0.75 =
  // 3.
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
  // Both orders sum x - x^2/2 + x^3 p and n ln 2 in two parts, but they round differently, so the
  // flag must match the level being compared.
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
  // Rounding odd counts up to even leaves r within about pi/4 of zero, and INT32_MIN maps to
  // itself. y = 3 gives j = 3, q = 4 and r = -0.14159.
  q = int32_t(uint32_t(j) + 1u) & ~1;
  const float g = float(q);
  // pi/4 comes off in three parts, largest first, so the smaller parts restore the precision lost
  // when xa and the first product nearly cancel.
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
  // Infinite and NaN inputs are left out, so the NaN their polynomials produce survives.
  if (q < 0 && std::isfinite(y)) s = 0.0f, c = 1.0f;
}

inline float LaneSinModel(float y) {
  int32_t q;
  float s, c;
  LaneSineCosineModel(y, q, s, c);
  const float p = (q & 2) == 0 ? s : c;
  // Bit 2 of q marks a half turn and lands on the sign bit; y's sign joins because sine is odd.
  // For y = 3, q = 4 turns sin(-0.14159) = -0.14112 into 0.14112.
  const uint32_t sign = ((uint32_t(q) << 29) ^ std::bit_cast<uint32_t>(y)) & 0x80000000u;
  return std::bit_cast<float>(std::bit_cast<uint32_t>(p) ^ sign);
}

inline float LaneCosModel(float y) {
  int32_t q;
  float s, c;
  LaneSineCosineModel(y, q, s, c);
  const float p = (q & 2) == 0 ? c : s;
  // Adding 2^30 after the shift equals adding 2 to q, so the sign flips when q mod 8 is 2 or 4.
  // For y = 3, q = 4 gives -0.98999.
  const uint32_t sign = ((uint32_t(q) << 29) + 0x40000000u) & 0x80000000u;
  return std::bit_cast<float>(std::bit_cast<uint32_t>(p) ^ sign);
}

// Special cases follow from the parts: a negative normal x gives NaN, and so does x = 0 with y =
// 0, since 0 times -infinity is NaN, where std::pow returns 1.
inline float LanePowModel(float x, float y, bool avx512) { return LaneExpModel(y * LaneLogModel(x, avx512)); }

// The reciprocal estimate of a lane in a step of `lanes` lanes: ZSixteenLaneEstimate.h.

inline float WithSignOf(float t, float of) {
  // The sign is flipped, not copied, so t must not be negative if the result is to take the sign
  // of `of`.
  return std::bit_cast<float>(std::bit_cast<uint32_t>(t) ^ (std::bit_cast<uint32_t>(of) & 0x80000000u));
}

// `lanes`: the width of the step the lane is in (its reciprocal estimate).
inline float LaneTanhModel(float u, int lanes = 8) {
  const float b = std::fabs(u);
  float t;
  if (b > 44.4f) {
    t = 1.0f;
  } else if (b > 0.625f) {
    // Uses tanh b = 1 - 2 / (exp(2b) + 1), with one correction step on the estimated quotient. b =
    // 1 gives d = 8.389 and t = 0.7616.
    const float e = LaneExpModel(b + b), d = e + 1.0f, r = LaneReciprocalEstimate(d, lanes);
    const float y0 = -2.0f * r;
    // b + b can pass 87.3 while b is still below 44.4; e is then infinite and must not enter the
    // correction.
    t = e == std::numeric_limits<float>::infinity() ? 1.0f : 1.0f + std::fma(-r, std::fma(y0, d, 2.0f), y0);
  } else {
    // NaN fails both comparisons above and passes through this polynomial. For small b it avoids
    // subtracting two values close to 1.
    const float z = b * b, z2 = z * z, z4 = z2 * z2;
    const float p1 = std::fma(z4, -0.0057049887f, std::fma(0.13331442f, z, -0.3333328f));
    const float p2 = std::fma(0.020639088f, z, -0.053739715f);
    t = std::fma(z * b, std::fma(p2, z2, p1), b);
  }
  return WithSignOf(t, u);
}

inline float LaneAtanModel(float v, int lanes = 8) {
  const float z = std::fabs(v);
  // Below both limits the quotient is z / 1, between them (z - 1) / (z + 1), above them -1 / z,
  // with 0, pi/4 or pi/2 added back later. v = 3 gives atan(-1/3) + pi/2 = 1.249.
  const bool big = !(z < 0.41421357f), mid = !(z > 2.4142137f);
  const float num = (big ? -1.0f : 0.0f) + (mid ? z : 0.0f), den = (mid ? 1.0f : 0.0f) + (big ? z : 0.0f);
  const float r = LaneReciprocalEstimate(den, lanes), q0 = num * r;
  // The fused residual den q0 - num, scaled by r, corrects q0 once; the estimate's width can still
  // show in the last bits.
  const float q = std::fma(-r, std::fma(den, q0, -num), q0);
  const float w = q * q;
  const float p1 = std::fma(0.19977711f, w, -0.3333295f), p2 = std::fma(0.080537446f, w, -0.13877685f);
  float t = std::fma(w * q, std::fma(p2, w * w, p1), q);
  t = t + (big ? (mid ? 0.7853982f : 1.5707964f) : 0.0f);
  return WithSignOf(t, v);
}

// ---- The double lanes (both AVX levels alike).

inline double LaneExpDoubleModel(double t) {
  if (!(std::fabs(t) < 708.39)) return std::isnan(t) ? t : std::signbit(t) ? 0.0 : std::numeric_limits<double>::infinity();
  const double n = std::nearbyint(t * 1.4426950408889634);
  // As in the float form, ln 2 is subtracted in two parts, the first short enough to multiply by n
  // exactly.
  double r = std::fma(n, -0.693145751953125, t);
  r = std::fma(n, -0.0000014286068203094173, r);
  const double r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
  const double a = std::fma(0.008333333333333333, r, 0.041666666666666664);
  double b = std::fma(0.0001984126984126984, r, 0.001388888888888889);
  b = std::fma(b, r2, a);
  const double c = std::fma(0.0000027557319223985893, r, 0.0000248015873015873);
  double d = std::fma(2.505210838544172e-8, r, 2.755731922398589e-7);
  d = std::fma(d, r2, c);
  double e = std::fma(0.16666666666666666, r, 0.5);
  e = std::fma(e, r2, r);
  b = std::fma(b, r4, e);
  double f = std::fma(1.6059043836821613e-10, r, 2.08767569878681e-9);
  f = std::fma(f, r4, d);
  const double z = std::fma(f, r8, b);
  // The constant is 2^52 + 1023, so the low bits hold n + 1023. The range test keeps n within
  // -1022..1022, hence a normal exponent.
  const double s = std::bit_cast<double>(std::bit_cast<uint64_t>(n + 4503599627371519.0) << 52);
  return std::fma(z, s, s);
}

inline double LaneLogDoubleModel(double v) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  if (std::isnan(v) || v == std::numeric_limits<double>::infinity()) return v;
  if ((bits & 0x7FF0000000000000ull) == 0) return -std::numeric_limits<double>::infinity();
  if (v < 2.2250738585072014e-308) return std::bit_cast<double>(0x7FF8000000000101ull);
  double m = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFull) | 0x3FE0000000000000ull);
  double e = double(int((bits >> 52) & 0x7FF)) - 1023.0;
  // After this choice m = 1 + x lies around 1, and v = m 2^e in both cases.
  if (m > 0.7071067811865476) e += 1.0;
  else m = m + m;
  const double x = m - 1.0, x2 = x * x, x4 = x2 * x2;
  const double a = std::fma(17.936867850781983, x, 7.708387337558854);
  double b = std::fma(0.00010187566380458093, x, 0.497494994976747);
  b = std::fma(b, x4, a);
  const double c = std::fma(4.705791198788817, x, 14.498922534161093);
  const double p = std::fma(c, x2, b);
  const double d = std::fma(71.15447506185639, x, 23.125162012676533);
  // m is 1 + x, so this starts the denominator's two highest powers without a separate
  // multiplication.
  double s = m + 10.287358718916746;
  s = std::fma(s, x4, d);
  const double g = std::fma(45.227914583753225, x, 82.98752669127767);
  const double q = std::fma(g, x2, s);
  const double r = ((x2 * x) * p) / q;
  const double l = std::fma(-0.5, x2, x);
  return std::fma(e, 0.693359375, std::fma(e, -0.00021219444005469057, r) + l);
}

inline double LaneSinDoubleModel(double w) {
  // Infinity minus itself gives NaN, and NaN stays NaN.
  if (!std::isfinite(w)) return w - w;
  const double a = std::fabs(w);
  const double scaled = a * 1.2732395447351628;
  const int32_t j = scaled < 2147483648.0 ? int32_t(scaled) : INT32_MIN;  // NaN too
  const int32_t q = int32_t(uint32_t(j) + 1u) & ~1;
  const double g = double(q);
  double x = std::fma(g, -0.7853981554508209, a);
  x = std::fma(g, -7.946627356147928e-9, x);
  x = std::fma(g, -3.061616997868383e-17, x);
  const double x2 = x * x, x4 = x2 * x2, x8 = x4 * x4;
  const double t1 = std::fma(0.008333333333322118, x2, -0.1666666666666663);
  double t2 = std::fma(1.5896230157654656e-10, x2, -2.5050747762857807e-8);
  t2 = std::fma(t2, x8, t1);
  const double t3 = std::fma(0.0000027557313621385722, x2, -0.0001984126982958954);
  double s = std::fma(x2 * x, std::fma(t3, x4, t2), x);
  const double u1 = std::fma(-0.0013888888888873056, x2, 0.041666666666666595);
  double u2 = std::fma(-1.1358536521387682e-11, x2, 2.087570084197473e-9);
  u2 = std::fma(u2, x8, u1);
  const double u3 = std::fma(-2.755731417929674e-7, x2, 0.000024801587288851704);
  double c = std::fma(x4, std::fma(u3, x4, u2), std::fma(x2, -0.5, 1.0));
  if (q < 0 && std::isfinite(w)) s = 0.0, c = 1.0;
  const double p = (q & 2) == 0 ? s : c;
  // The shift by 61 brings bit 2 of q to the sign bit. An overflowed count has its low bits clear,
  // so the result is a zero with w's sign.
  const uint64_t sign = ((uint64_t(int64_t(q)) << 61) ^ std::bit_cast<uint64_t>(w)) & 0x8000000000000000ull;
  return std::bit_cast<double>(std::bit_cast<uint64_t>(p) ^ sign);
}

// The spectral tilt at an AVX level: chunks of 1024 bins, the ratios of whole groups of
// eight as float(i x (rate d)) and the rest as float((i x rate) x d), d = 1 / (40 count);
// the first n - n mod 4 bins of a chunk in lanes, the rest through the library.
template <bool kAvx512>
void SpectralTiltModel(float* dst, const float* src, int count, double tilt, double rate) {
  if (count <= 0) return;
  const float k = float(tilt * 0.16609640474436813);
  // The product is formed in 64 bits because 40 x count can exceed an int.
  const double d = 1.0 / double(int64_t(40) * count);
  for (int first = 0; first < count; first += 1024) {
    const int n = count - first < 1024 ? count - first : 1024;
    // With n = 14, bins 0 to 7 use the first ratio order, 8 to 11 the second but still lanes, and
    // 12 and 13 the library. Only the last chunk can have such a remainder.
    const int whole = n & ~7, lanes = n & ~3;
    for (int i = 0; i < n; ++i) {
      const double bin = double(first + i);
      const float ratio = i < whole ? float(bin * (rate * d)) : float((bin * rate) * d);
      // Ratios below 1, and NaN, become 1, whose logarithm is 0, so those bins keep a gain of 1
      // for a finite k.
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
