// ZSpectralTiltGain.h
//
// The gain of the spectral tilt, f^k = exp(k ln f) for a clamped frequency ratio f >= 1,
// written once over a kit of double lanes so that the reference (one double at a time)
// and every compiled copy run the same operations: the reference and the SSE2 copy
// round every step alike and agree bit for bit, the AVX copies fuse the multiply-adds.
// Both functions are table-driven, to a few units in the last double place:
//   ln f = e ln 2 + ln c + ln(1 + r): f = 2^e m with m in [1, 2), c = 1 + j / 128 from
//   the top 7 bits of m (its reciprocal and ln c from the table), r = m / c - 1 in
//   [0, 1/128), ln(1 + r) by its series to r^7;
//   p = ln f x k rounded to float;
//   exp p = 2^q 2^(j / 128) e^r: n = q 128 + j is p 128 / ln 2 rounded, r = p - n ln 2 / 128
//   (ln 2 in two parts) in +-ln 2 / 256, e^r by its series to r^5; p is clamped to +-200
//   first, which still gives the float infinity and zero, and a NaN p gives NaN.
// Included by the spectral tilt sources only; each translation unit gets its own copy.
#pragma once

#include "library/kernels/ZVectorExp.h"

#include <cstdint>

namespace zkernels_detail {

// The tables, made once on first use; shared by the reference and every copy.
struct alignas(64) ZTiltTables {
  double log[128][2];  // 1 / c_j, then -ln(1 / c_j), for c_j = 1 + j / 128
  double pow2[128];    // 2^(j / 128)
};
const ZTiltTables& TiltTables();

namespace {

// 1/7, -1/6, ..., -1/2, 1: ln(1 + r) = r (1 + r (-1/2 + r (1/3 + ...))).
constexpr double kLogSeries[7] = {1.0 / 7, -1.0 / 6, 1.0 / 5, -1.0 / 4, 1.0 / 3, -1.0 / 2, 1.0};
// 1/120, 1/24, 1/6, 1/2, 1, 1: e^r by Horner.
constexpr double kExpSeries[6] = {1.0 / 120, 1.0 / 24, 1.0 / 6, 1.0 / 2, 1.0, 1.0};
// 128 / ln 2, and ln 2 / 128 in two parts (n x high is exact for |n| < 2^20).
constexpr double kStepsPerLn2 = zexp::kLog2e * 128.0;
constexpr double kLn2StepHigh = zexp::kLn2High / 128.0;
constexpr double kLn2StepLow = zexp::kLn2Low / 128.0;
// Adding it to n keeps n + 1023 x 128 positive for every clamped p, so a logical shift
// by 7 gives the biased exponent of 2^q.
constexpr int64_t kExponentBias = 1023 * 128;

// The gains (unrounded) of clamped ratios f for the float-rounded exponent k. Without
// kChecked, f must be finite and |ln f x k| below 200 (no clamp, infinity or NaN).
template <class K, bool kChecked = true>
inline __attribute__((always_inline)) typename K::D TiltGain(typename K::D f, typename K::D k,
                                                              const ZTiltTables& tables) {
  using D = typename K::D;
  D e, m, inverse, lnC;
  K::LogParts(f, tables, e, m, inverse, lnC);
  const D r = K::MulAdd(m, inverse, K::Set(-1.0));
  D series = K::Set(kLogSeries[0]);
  for (int j = 1; j < 7; ++j) series = K::MulAdd(series, r, K::Set(kLogSeries[j]));
  // kLn2High has few enough bits that e x kLn2High is exact.
  D ln = K::MulAdd(e, K::Set(zexp::kLn2High), K::MulAdd(e, K::Set(zexp::kLn2Low), K::MulAdd(series, r, lnC)));
  if constexpr (kChecked) ln = K::InfOr(f, ln);
  const D p = K::ToFloatAndBack(K::Mul(ln, k));
  D v = p;
  if constexpr (kChecked) v = K::Clamp(p, -200.0, 200.0);
  const D shifter = K::Set(zexp::kShifter);
  const D t = K::MulAdd(v, K::Set(kStepsPerLn2), shifter);
  const D n = K::Sub(t, shifter);
  const D x = K::NegMulAdd(n, K::Set(kLn2StepLow), K::NegMulAdd(n, K::Set(kLn2StepHigh), v));
  D exp = K::Set(kExpSeries[0]);
  for (int j = 1; j < 6; ++j) exp = K::MulAdd(exp, x, K::Set(kExpSeries[j]));
  D step, scale;
  K::ExpParts(t, shifter, tables, step, scale);
  const D gain = K::Mul(K::Mul(step, exp), scale);
  if constexpr (kChecked) return K::NaNOr(p, gain);
  return gain;
}

// One double at a time, every operation rounded on its own.
struct TiltScalar {
  using D = double;
  static double Set(double x) { return x; }
  static double Sub(double a, double b) { return a - b; }
  static double Mul(double a, double b) { return a * b; }
  static double MulAdd(double a, double b, double c) { return a * b + c; }
  static double NegMulAdd(double a, double b, double c) { return c - a * b; }
  static double Clamp(double a, double lo, double hi) {
    const double x = a > lo ? a : lo;
    return x < hi ? x : hi;
  }
  static double NaNOr(double a, double b) { return a != a ? a : b; }
  static double InfOr(double a, double b) { return a == __builtin_inf() ? a : b; }
  static void LogParts(double f, const ZTiltTables& T, double& e, double& m, double& inverse, double& lnC) {
    const uint64_t bits = __builtin_bit_cast(uint64_t, f);
    const uint64_t j = (bits >> 45) & 127;
    e = double(int64_t(bits >> 52)) - 1023.0;
    m = __builtin_bit_cast(double, (bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    inverse = T.log[j][0];
    lnC = T.log[j][1];
  }
  static void ExpParts(double t, double shifter, const ZTiltTables& T, double& step, double& scale) {
    const int64_t n = __builtin_bit_cast(int64_t, t) - __builtin_bit_cast(int64_t, shifter);
    step = T.pow2[n & 127];
    scale = __builtin_bit_cast(double, (uint64_t(n + kExponentBias) >> 7) << 52);
  }
  static double ToFloatAndBack(double a) { return double(float(a)); }
};

} // namespace
} // namespace zkernels_detail
