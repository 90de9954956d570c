// ZSaturatorShapes.h
//
// The saturator's curves one sample at a time: the per-sample functions, the block
// kernels' one-at-a-time tails and the antiderivative kernels all evaluate these, so the
// four-wide path (ZSaturatorKernels.cpp) has one scalar form to equal. Families: 0 sine,
// 1 polynomial, 2 parabola, 3 rational, 4 tanh, 5 rational cubic, 6 arctangent.
// Internal linkage: each translation unit keeps its own copy.
#pragma once

#include "library/dsp/ZSaturator.h"

#include <cmath>
#include <emmintrin.h>

namespace zsaturator {
namespace {

// tanh of two doubles to within about 1e-15 relative, from e^x with x = 2|w| (held at
// 700; a NaN stays NaN, the minimum returning its second operand): x = n ln 2 + r with
// |r| <= ln 2 / 2 and e^r - 1 = r q(r), q of degree 12. Below x = 0.34 (n = 0) tanh is
// (e^x - 1) / (e^x - 1 + 2) without cancellation, above it 1 - 2 / (e^x + 1). The scalar
// curve runs the same instructions, so both paths agree bit for bit.
inline __m128d Tanh2(__m128d w) {
  const __m128d signBit = _mm_set1_pd(-0.0), one = _mm_set1_pd(1.0), two = _mm_set1_pd(2.0);
  const __m128d a = _mm_andnot_pd(signBit, w);
  const __m128d x = _mm_min_pd(_mm_set1_pd(700.0), _mm_add_pd(a, a));
  const __m128i n = _mm_cvtpd_epi32(_mm_mul_pd(x, _mm_set1_pd(1.4426950408889634)));
  const __m128d nd = _mm_cvtepi32_pd(n);
  const __m128d r = _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(nd, _mm_set1_pd(6.93147180369123816490e-01))),
                               _mm_mul_pd(nd, _mm_set1_pd(1.90821492927058770002e-10)));
  // q(r) = sum of r^(k-1) / k!, k = 1 .. 13.
  static constexpr double kInverseFactorial[14] = {1.0,
                                                   1.0,
                                                   0.5,
                                                   1.0 / 6.0,
                                                   1.0 / 24.0,
                                                   1.0 / 120.0,
                                                   1.0 / 720.0,
                                                   1.0 / 5040.0,
                                                   1.0 / 40320.0,
                                                   1.0 / 362880.0,
                                                   1.0 / 3628800.0,
                                                   1.0 / 39916800.0,
                                                   1.0 / 479001600.0,
                                                   1.0 / 6227020800.0};
  __m128d q = _mm_set1_pd(kInverseFactorial[13]);
  for (int k = 12; k >= 1; --k) q = _mm_add_pd(_mm_mul_pd(q, r), _mm_set1_pd(kInverseFactorial[k]));
  const __m128d rq = _mm_mul_pd(r, q);  // e^r - 1
  const __m128i bits =
      _mm_slli_epi64(_mm_add_epi64(_mm_unpacklo_epi32(n, _mm_setzero_si128()), _mm_set1_epi64x(1023)), 52);
  const __m128d e = _mm_mul_pd(_mm_add_pd(rq, one), _mm_castsi128_pd(bits));
  const __m128d small = _mm_cmplt_pd(x, _mm_set1_pd(0.34));
  // small: rq / (rq + 2); otherwise 1 - 2 / (e + 1). One division for both.
  const __m128d num = _mm_or_pd(_mm_and_pd(small, rq), _mm_andnot_pd(small, two));
  const __m128d den = _mm_add_pd(_mm_or_pd(_mm_and_pd(small, rq), _mm_andnot_pd(small, e)),
                                 _mm_or_pd(_mm_and_pd(small, two), _mm_andnot_pd(small, one)));
  const __m128d quotient = _mm_div_pd(num, den);
  const __m128d t = _mm_or_pd(_mm_and_pd(small, quotient), _mm_andnot_pd(small, _mm_sub_pd(one, quotient)));
  return _mm_or_pd(t, _mm_and_pd(signBit, w));
}

inline double Tanh(double w) { return _mm_cvtsd_f64(Tanh2(_mm_set1_pd(w))); }

enum class Variant { kPlain, kKnee, kFold, kKneeFold, kAntiderivative };

// The antiderivative kernels' input scales, in double.
constexpr double kScaledInput[7] = {1.5707963267948966, 1.1941918983186133, 1.0, 1.0, 3.141592653589793, 3.0,
                                    6.283185307179586};

// G(v): the family's curve at magnitude v >= 0, scaled (sin, tanh and atan in double).
template <int F>
inline float Curve(const ZSaturator& s, float v) {
  const float w = s.InputScale * v;
  if constexpr (F == 0) return s.CurveScale * float(std::sin(double(w)));
  if constexpr (F == 1) {
    const float t = 0.15f * w * w;
    return s.CurveScale * (w - (t * w + t));
  }
  if constexpr (F == 2) return s.CurveScale * (1.0f - (w - 1.0f) * (w - 1.0f));
  if constexpr (F == 3) return v / (w * w + 1.0f);
  if constexpr (F == 4) return s.CurveScale * float(Tanh(double(w)));
  if constexpr (F == 5) {
    const float w2 = w * w;
    return s.CurveScale * (w * (w2 + 27.0f) / (9.0f * w2 + 27.0f));
  }
  if constexpr (F == 6) return s.CurveScale * float(std::atan(double(w)));
  return v;
}

// Reflects a magnitude back and forth between 0 and 1 (1.5 -> 0.5, 2 -> 0, 3.2 -> 0.8).
// Beyond 2^23 every float is an even integer (and NaN folds to 0).
inline float Fold(float a) {
  if (!(a < 8388608.0f)) return 0.0f;
  const int n = int(a);
  const float r = a - float(n);
  return (n & 1) != 0 ? 1.0f - r : r;
}

// F: the antiderivative at the scaled input u; beyond full scale the straight line that
// continues with the full-scale value as its slope.
template <int F>
inline double Integral(double u, bool beyond) {
  const double m = std::fabs(u);
  if constexpr (F == 0) return beyond ? m - 0.5707963267948966 : 1.0 - std::cos(u);
  if constexpr (F == 1) {
    return beyond ? 0.7248232177119183 * m - 0.31394781631824953 : u * u * (0.5 - 0.05 * m - 0.0375 * u * u);
  }
  if constexpr (F == 2) return beyond ? m - 0.33333333333333326 : u * u - 0.3333333333333333 * m * u * u;
  if constexpr (F == 3) return beyond ? 0.5 * m - 0.15342640972002736 : 0.5 * std::log(u * u + 1.0);
  if constexpr (F == 4) return beyond ? 0.99627207622075 * m - 0.6795698613736127 : std::log(std::cosh(m));
  if constexpr (F == 5) {
    return beyond ? m - 0.651607518834374
                  : u * u * 0.05555555555555555 - 4.394449155 + 1.3333333333333333 * std::log(9.0 * u * u + 27.0);
  }
  if constexpr (F == 6) {
    return beyond ? 1.4129651365067377 * m - 1.8503844667068492 : m * std::atan(m) - 0.5 * std::log(u * u + 1.0);
  }
  return 0.0;
}

// Whether the even-order term is added: a weight above 1e-8.
inline bool HasEvenTerm(const ZSaturator& s) { return double(s.EvenHarmonics) > 1e-8; }

// The shaped value mixed in, with the even-order term: it grows with the distortion and is
// bounded by the output's own size.
template <bool Even>
inline float Mix(const ZSaturator& s, float x, float shaped) {
  const float diff = shaped - x;
  if constexpr (Even) {
    const float a = std::fabs(diff), b = std::fabs(shaped);
    const float d = a < b ? a : b;
    return x + s.Amount * (diff + s.EvenHarmonics * (d * d));
  } else {
    return x + s.Amount * diff;
  }
}

// The signed shaped value of the plain, knee and fold variants.
template <int F, Variant V>
inline float Shape(const ZSaturator& s, float x) {
  const float a = std::fabs(x);
  float m;
  if constexpr (V == Variant::kPlain) {
    m = a >= 1.0f ? s.ClipLevel : Curve<F>(s, a) * s.OutputGain;
  } else if constexpr (V == Variant::kFold) {
    m = Curve<F>(s, a > 1.0f ? Fold(a) : a) * s.OutputGain;
  } else {
    const float t = s.Threshold;
    if (a < t) {
      m = s.OutputGain * a;
    } else if constexpr (V == Variant::kKneeFold) {
      float v = a - t;
      if (a > 1.0f) v = Fold(v * s.FoldDrive) * (1.0f - t);
      m = (Curve<F>(s, v) + t) * s.OutputGain;
    } else {
      m = a >= 1.0f ? s.ClipLevel : (Curve<F>(s, a - t) + t) * s.OutputGain;
    }
  }
  return x < 0.0f ? -m : m;
}

// One sample of the antiderivative variant: the difference quotient of F between this
// scaled input and the last one (the last quotient again when they are within 1e-10).
template <int F>
inline float Antiderivative(const ZSaturator& s, ZSaturatorState& state, float x) {
  const double u = kScaledInput[F] * double(x);
  const double integral = Integral<F>(u, std::fabs(x) > 1.0f);
  double ratio = state.LastRatio;
  if (std::fabs(u - state.LastScaledInput) > 1e-10) ratio = (integral - state.LastIntegral) / (u - state.LastScaledInput);
  state.LastScaledInput = u;
  state.LastIntegral = integral;
  state.LastRatio = ratio;
  return Mix<true>(s, x, float(ratio) * s.OutputGain);
}

} // namespace
} // namespace zsaturator
