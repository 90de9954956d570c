#include "modules/utility/ZRatioLaw.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

const char* const ZRatioLaw::kModeNames[kModes] = {"Squared", "Linear", "Constant power", "Transition",
                                                   "Fade",    "Fade smooth", "Cut",   "Cut smooth"};

namespace {

constexpr double kPi = 3.141592653589793;
constexpr float kPiF = 3.1415927f;
constexpr float kHalfPiF = 1.5707964f;
constexpr int32_t kPiece = 256;

// One gain of a law: post(f(min(scale r + offset, upper))), f the square, the identity or
// the sine, post the identity or 0.5 + 0.5 x.
struct Curve {
  enum Kind : int32_t { kSquare, kLinear, kSine };
  Kind kind;
  float scale, offset, upper;
  bool smooth;
};

// Side, then main, per mode.
constexpr float kNone = 3.0e38f;
const Curve kCurves[ZRatioLaw::kModes][2] = {
    {{Curve::kSquare, 1.0f, 0.0f, kNone, false}, {Curve::kSquare, -1.0f, 1.0f, kNone, false}},
    {{Curve::kLinear, 1.0f, 0.0f, kNone, false}, {Curve::kLinear, -1.0f, 1.0f, kNone, false}},
    {{Curve::kSine, kHalfPiF, 0.0f, kHalfPiF, false}, {Curve::kSine, -kHalfPiF, kHalfPiF, kHalfPiF, false}},
    {{Curve::kLinear, 2.0f, 0.0f, 1.0f, false}, {Curve::kLinear, -2.0f, 2.0f, 1.0f, false}},
    {{Curve::kSine, kPiF, 0.0f, kHalfPiF, false}, {Curve::kSine, -kPiF, kPiF, kHalfPiF, false}},
    {{Curve::kSine, 2.0f * kPiF, -kHalfPiF, kHalfPiF, true}, {Curve::kSine, -2.0f * kPiF, 3.0f * kHalfPiF, kHalfPiF, true}},
    {{Curve::kSine, 2.0f * kPiF, 0.0f, kHalfPiF, false}, {Curve::kSine, -2.0f * kPiF, 2.0f * kPiF, kHalfPiF, false}},
    {{Curve::kSine, 4.0f * kPiF, -kHalfPiF, kHalfPiF, true}, {Curve::kSine, -4.0f * kPiF, 7.0f * kHalfPiF, kHalfPiF, true}},
};

int32_t ModeOf(int32_t mode) { return mode >= 0 && mode < ZRatioLaw::kModes ? mode : 2; }

// sin x for |x| <= pi/2 (arguments are limited to that; pi/2 itself gives exactly +-1,
// so the laws reach their end gains exactly): the odd Taylor series to x^13, whose
// remainder is below 7e-10 there; Horner in single precision. Branch-free, so the curve
// loops vectorise.
inline float Sine(float x) {
  const float c = std::min(std::max(x, -kHalfPiF), kHalfPiF);
  const float c2 = c * c;
  float p = 1.6059044e-10f;                 // 1/13!
  p = p * c2 - 2.5052108e-8f;               // 1/11!
  p = p * c2 + 2.7557319e-6f;               // 1/9!
  p = p * c2 - 1.9841270e-4f;               // 1/7!
  p = p * c2 + 8.3333333e-3f;               // 1/5!
  p = p * c2 - 1.6666667e-1f;               // 1/3!
  const float s = std::min(std::max(c + c * c2 * p, -1.0f), 1.0f);
  // +-1 from the ends on, by steep clamped steps (minimum and maximum only).
  const float up = std::min(std::max((x - kHalfPiF) * 1e30f + 1.0f, -1.0f), 1.0f);
  const float down = std::min(std::max((x + kHalfPiF) * 1e30f - 1.0f, -1.0f), 1.0f);
  return std::min(std::max(s, up), down);
}

// Sine for four lanes, as Sine does it.
inline __m128 Sine4(__m128 x) {
  const __m128 h = _mm_set1_ps(kHalfPiF), one = _mm_set1_ps(1.0f), minusOne = _mm_set1_ps(-1.0f);
  const __m128 c = _mm_min_ps(_mm_max_ps(x, _mm_set1_ps(-kHalfPiF)), h);
  const __m128 c2 = _mm_mul_ps(c, c);
  __m128 p = _mm_set1_ps(1.6059044e-10f);
  p = _mm_sub_ps(_mm_mul_ps(p, c2), _mm_set1_ps(2.5052108e-8f));
  p = _mm_add_ps(_mm_mul_ps(p, c2), _mm_set1_ps(2.7557319e-6f));
  p = _mm_sub_ps(_mm_mul_ps(p, c2), _mm_set1_ps(1.9841270e-4f));
  p = _mm_add_ps(_mm_mul_ps(p, c2), _mm_set1_ps(8.3333333e-3f));
  p = _mm_sub_ps(_mm_mul_ps(p, c2), _mm_set1_ps(1.6666667e-1f));
  __m128 s = _mm_add_ps(c, _mm_mul_ps(_mm_mul_ps(c, c2), p));
  s = _mm_min_ps(_mm_max_ps(s, minusOne), one);
  const __m128 big = _mm_set1_ps(1e30f);
  const __m128 up = _mm_min_ps(_mm_max_ps(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(x, h), big), one), minusOne), one);
  const __m128 down = _mm_min_ps(_mm_max_ps(_mm_sub_ps(_mm_mul_ps(_mm_add_ps(x, h), big), one), minusOne), one);
  return _mm_min_ps(_mm_max_ps(s, up), down);
}

// The gains of one curve for `count` ratios (already within 0..1). The curve's numbers
// are taken into locals so the loops vectorise (the output could alias the table).
void Evaluate(const Curve& curve, const float* __restrict ratios, float* __restrict out, int32_t count) {
  const float scale = curve.scale, offset = curve.offset, upper = curve.upper;
  switch (curve.kind) {
    case Curve::kSquare:
      for (int32_t i = 0; i < count; ++i) {
        const float x = ratios[i] * scale + offset;
        out[i] = x * x;
      }
      break;
    case Curve::kLinear:
      for (int32_t i = 0; i < count; ++i) out[i] = std::min(ratios[i] * scale + offset, upper);
      break;
    case Curve::kSine: {
      // Four lanes at a time (the compiler turns the clamped polynomial into branches), the
      // rest one by one; the same operations in the same order either way.
      const float post = curve.smooth ? 0.5f : 1.0f, lift = curve.smooth ? 0.5f : 0.0f;
      int32_t i = 0;
      const __m128 s4 = _mm_set1_ps(scale), o4 = _mm_set1_ps(offset), u4 = _mm_set1_ps(upper);
      const __m128 p4 = _mm_set1_ps(post), l4 = _mm_set1_ps(lift);
      for (; i + 4 <= count; i += 4) {
        const __m128 x = _mm_min_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(ratios + i), s4), o4), u4);
        _mm_storeu_ps(out + i, _mm_add_ps(_mm_mul_ps(Sine4(x), p4), l4));
      }
      for (; i < count; ++i) out[i] = Sine(std::min(ratios[i] * scale + offset, upper)) * post + lift;
      break;
    }
  }
}

// Within 0..1, NaN as 0.
double Clamped(double r) { return r >= 0.0 ? (r <= 1.0 ? r : 1.0) : 0.0; }
float Clamped(float r) { return r >= 0.0f ? (r <= 1.0f ? r : 1.0f) : 0.0f; }

} // namespace

void ZRatioLaw::GetGains(double ratio, float& side, float& main) const {
  const double r = Clamped(ratio);
  double s = 0.0, m = 0.0;
  switch (ModeOf(Mode)) {
    case 0:
      s = r * r;
      m = (1.0 - r) * (1.0 - r);
      break;
    case 1:
      s = r;
      m = 1.0 - r;
      break;
    case 3:
      s = std::min(2.0 * r, 1.0);
      m = std::min(2.0 - 2.0 * r, 1.0);
      break;
    case 4:
      s = std::sin(std::min(kPi * r, kPi / 2));
      m = std::sin(std::min(kPi - kPi * r, kPi / 2));
      break;
    case 5:
      s = 0.5 + 0.5 * std::sin(std::min(2.0 * kPi * r - kPi / 2, kPi / 2));
      m = 0.5 + 0.5 * std::sin(std::min(1.5 * kPi - 2.0 * kPi * r, kPi / 2));
      break;
    case 6:
      s = std::sin(std::min(2.0 * kPi * r, kPi / 2));
      m = std::sin(std::min(2.0 * kPi - 2.0 * kPi * r, kPi / 2));
      break;
    case 7:
      s = 0.5 + 0.5 * std::sin(std::min(4.0 * kPi * r - kPi / 2, kPi / 2));
      m = 0.5 + 0.5 * std::sin(std::min(3.5 * kPi - 4.0 * kPi * r, kPi / 2));
      break;
    default:
      s = std::sin(r * kPi / 2);
      m = std::cos(r * kPi / 2);
      break;
  }
  side = float(s);
  main = float(m);
}

void ZRatioLaw::RampCurves(double start, double step, int32_t count, float* sides, float* mains) const {
  const Curve* curves = kCurves[ModeOf(Mode)];
  float ratios[kPiece];
  for (int32_t first = 0; first < count; first += kPiece) {
    const int32_t n = std::min(kPiece, count - first);
    const double from = start + double(first) * step;
    for (int32_t i = 0; i < n; ++i) {
      const double r = from + double(i) * step;
      ratios[i] = float(std::min(std::max(0.0, r), 1.0));  // NaN as 0
    }
    Evaluate(curves[0], ratios, sides + first, n);
    Evaluate(curves[1], ratios, mains + first, n);
  }
}

void ZRatioLaw::MapCurves(const float* ratios, int32_t count, float* sides, float* mains) const {
  const Curve* curves = kCurves[ModeOf(Mode)];
  float limited[kPiece];
  for (int32_t first = 0; first < count; first += kPiece) {
    const int32_t n = std::min(kPiece, count - first);
    for (int32_t i = 0; i < n; ++i) limited[i] = Clamped(ratios[first + i]);
    Evaluate(curves[0], limited, sides + first, n);
    Evaluate(curves[1], limited, mains + first, n);
  }
}
