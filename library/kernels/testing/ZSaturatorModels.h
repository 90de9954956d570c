// ZSaturatorModels.h
//
// Test-only scalar models of the AVX levels' saturator routines (ZSaturatorKernelsSimd.h):
// which path handles each element (16-, 8-, 4-lane step or single sample), and each
// path's formula one element at a time with std::fma in the levels' order, the lane
// functions' models and the reciprocal estimate of each step's width (the 16-lane step's
// as ZSixteenLaneEstimate.h says: 14-bit for the AVX-512 copy itself, 12-bit on halves).
#pragma once

#include "library/dsp/ZSaturator.h"
#include "library/kernels/ZSaturatorKernels.h"
#include "library/kernels/testing/ZLaneMathModels.h"

#include <xmmintrin.h>

#include <cmath>
#include <cstdint>

// Computes the saturator's expected output one element at a time, choosing the arithmetic by the
// element's position in the block. SaturatorBlockModel settles the asymmetry flag once, gets a
// path for each index from SaturatorPathAt and hands both to SaturatorElementModel. That shapes
// |x| through LaneMagnitude or SingleMagnitude, then restores the sign and applies asymmetry and
// dry mix. The paths round differently, so equal inputs at different indices may give different
// bits. SaturatorFieldsModel stands apart and prepares a normalised ZSaturator; nothing here keeps
// state between calls.
enum class ZSaturatorPath { kLanes16, kLanes8, kLanes4, kSingle };

// Curve families 0 sine, 1 cubic, 2 parabolic, 3 rational, 4 tanh, 5 rational tanh, 6 atan.
enum ZSaturatorVariantModel { kClipModel, kFoldModel, kKneeClipModel, kKneeFoldModel };

// Types 7 and 8 share the cubic and atan curves; other types are their own family.
// SaturatorFieldsModel indexes seven-entry tables with the result, so type must be 0 to 8 there.
inline int SaturatorFamilyModel(int type) { return type == 7 ? 1 : type == 8 ? 6 : type; }

// AVX2: 8-lane steps, at most one 4-lane step, 0 to 3 single samples. AVX-512: 16-lane
// steps, at most one 8- and one 4-lane step, 0 to 3 single samples.
inline ZSaturatorPath SaturatorPathAt(int i, int count, bool avx512) {
  // A count of 31 at AVX-512 gives 0-15 to 16 lanes, 16-23 to 8, 24-27 to 4 and 28-30 to single
  // samples.
  const int wide = avx512 ? 16 : 8;
  int start = count / wide * wide;
  if (i < start) return avx512 ? ZSaturatorPath::kLanes16 : ZSaturatorPath::kLanes8;
  if (avx512 && count - start >= 8) {
    if (i < start + 8) return ZSaturatorPath::kLanes8;
    start += 8;
  }
  if (count - start >= 4) {
    if (i < start + 4) return ZSaturatorPath::kLanes4;
    start += 4;
  }
  return ZSaturatorPath::kSingle;
}

namespace zsaturator_model {

// The intrinsic returns INT32_MIN for NaN and out-of-range values, where a plain C++ cast would be
// undefined.
inline int32_t Truncated(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }

// A triangle fold: 1.25 gives 0.75 and 2.25 gives 0.25. From 2^31 up, n is INT32_MIN and the
// result is no longer in 0..1, unlike FoldSingle, which subtracts std::trunc.
inline float FoldInLanes(float v) {
  const int32_t n = Truncated(v);
  const float f = v - float(n);
  return (n & 1) != 0 ? 1.0f - f : f;
}

inline float FoldSingle(float v) {
  const int32_t n = Truncated(v);
  const float f = v - std::trunc(v);
  return (n & 1) != 0 ? 1.0f - f : f;
}

inline float LaneQuotient(float n, float d, int lanes) {
  const float r = LaneReciprocalEstimate(d, lanes), q0 = n * r;
  return std::fma(-r, std::fma(d, q0, -n), q0);
}

inline float LaneCurve(int family, float b, int lanes) {
  switch (family) {
    case 0: return LaneSinModel(b);
    case 4: return LaneTanhModel(b, lanes);
    case 6: return LaneAtanModel(b, lanes);
    default: {
      const float s2 = (b * b) * -0.15f;
      // The cubic b - 0.15 b^2 - 0.15 b^3; SingleCurve sums the same terms in another order, so
      // the two may differ in the last bit.
      return std::fma(b, s2, b + s2);
    }
  }
}

inline float SingleCurve(int family, float b) {
  switch (family) {
    case 0: return float(std::sin(double(b)));
    case 4: return float(std::tanh(double(b)));
    case 6: return float(std::atan(double(b)));
    default: {
      const float t = (b * b) * 0.15f;
      return b + std::fma(-b, t, -t);
    }
  }
}

inline float LaneRationalTanh(float v, float factor, int lanes) {
  const float z = v * v;
  return LaneQuotient((v * factor) * (z + 27.0f), std::fma(9.0f, z, 27.0f), lanes);
}

// FieldsOf fills these by position, and all are floats, so reordering them would compile and
// silently swap values.
struct Fields {
  float M, dry, A, k, g, C, D, S, R, K, P2, span;
};

inline Fields FieldsOf(const ZSaturatorBlock& p) {
  return {p.Mix,       1.0f - p.Mix,  p.Knee,          p.Asymmetry,
          p.Gain,      p.Ceiling,     p.InputScale,    p.OutputScale,
          p.Drive,     p.OutputScale * p.Gain, std::fma(-p.Knee, p.InputScale, p.InputScale), 1.0f - p.Knee};
}

inline float LaneMagnitude(const Fields& c, int f, int v, bool wide, float a) {
  // A 4-lane step is not wide, so it shares the estimate of the 8-lane step.
  const int lanes = wide ? 16 : 8;
  float y;
  const bool knee = v == kKneeClipModel || v == kKneeFoldModel;
  if (f == 2 || f == 3) {
    float u;
    if (!knee) u = v == kFoldModel ? FoldInLanes(a) : a;
    else u = v == kKneeFoldModel ? FoldInLanes((a - c.A) * c.R) * c.span : a - c.A;
    if (f == 2) {
      const float t = std::fma(u, c.D, -1.0f);
      // All three forms are 1 - t^2 scaled, but the 16-lane fold rounds like the clip while the
      // narrower fold multiplies by K last.
      if (v == kClipModel || (v == kFoldModel && wide)) y = std::fma(-(t * t), c.K, c.K);
      else if (v == kFoldModel) y = std::fma(-t, t, 1.0f) * c.K;
      else y = std::fma(-std::fma(t, t, -1.0f), c.S, c.A) * c.g;
    } else {
      const float w = u * c.D;
      if (!knee) y = LaneQuotient(u * c.g, std::fma(w, w, 1.0f), lanes);
      else y = (LaneQuotient(u, std::fma(w, w, 1.0f), lanes) + c.A) * c.g;
    }
  } else {
    float b;
    if (v == kClipModel) b = a * c.D;
    else if (v == kFoldModel) b = FoldInLanes(a) * c.D;
    else if (v == kKneeClipModel) b = (a - c.A) * c.D;
    else b = FoldInLanes((a - c.A) * c.R) * c.P2;
    if (f == 5) y = knee ? (LaneRationalTanh(b, c.S, lanes) + c.A) * c.g : LaneRationalTanh(b, c.K, lanes);
    else y = knee ? std::fma(LaneCurve(f, b, lanes), c.S, c.A) * c.g : LaneCurve(f, b, lanes) * c.K;
  }
  // The curve is computed first and then replaced, as a lane select would. NaN takes C here too,
  // but the dry product makes the final element NaN again.
  if ((v == kClipModel || v == kKneeClipModel) && !(a < 1.0f)) y = c.C;
  // Coming last, the linear part below the knee overrides the ceiling; SingleMagnitude gets the
  // same precedence by testing it first.
  if (knee && a < c.A) y = c.g * a;
  return y;
}

inline float SingleMagnitude(const Fields& c, int f, int v, bool asym, bool avx512, float a) {
  const bool knee = v == kKneeClipModel || v == kKneeFoldModel;
  if (knee && !(a >= c.A)) return c.g * a;
  if ((v == kClipModel || v == kKneeClipModel) && a >= 1.0f) return c.C;
  if (!knee) {
    // Values up to 1 would fold to themselves, so skipping the fold changes nothing for them.
    const float u = v == kFoldModel && a > 1.0f ? FoldSingle(a) : a;
    switch (f) {
      case 2: {
        const float t = std::fma(u, c.D, -1.0f);
        return v == kFoldModel ? std::fma(-t, t, 1.0f) * c.K : std::fma(-(t * t), c.K, c.K);
      }
      case 3: {
        const float w = u * c.D;
        return (u * c.g) / std::fma(w, w, 1.0f);
      }
      case 5: {
        const float b = c.D * u, z = b * b;
        return ((b * (c.g * c.S)) * (z + 27.0f)) / std::fma(z, 9.0f, 27.0f);
      }
      case 1: return SingleCurve(1, u * c.D) * c.K;
      default: {
        const float t = SingleCurve(f, u * c.D);
        // This one case multiplies by the ready product K; the others multiply by S and then g,
        // which can round differently.
        if (f == 6 && v == kClipModel && !asym && !avx512) return t * c.K;
        return (c.S * t) * c.g;
      }
    }
  }
  float w = a - c.A;
  // Unlike the lanes, a value at or below 1 skips the scaling by R and span, and so its rounding.
  if (v == kKneeFoldModel && a > 1.0f) w = FoldSingle(w * c.R) * c.span;
  switch (f) {
    case 2: {
      const float t = std::fma(w, c.D, -1.0f);
      return std::fma(-std::fma(t, t, -1.0f), c.S, c.A) * c.g;
    }
    case 3: {
      const float b = w * c.D;
      return (w / std::fma(b, b, 1.0f) + c.A) * c.g;
    }
    case 5: {
      const float b = w * c.D, z = b * b;
      return (((b * c.S) * (z + 27.0f)) / std::fma(z, 9.0f, 27.0f) + c.A) * c.g;
    }
    default: return std::fma(SingleCurve(f, w * c.D), c.S, c.A) * c.g;
  }
}

} // namespace zsaturator_model

// The fields a normalised ZSaturator::Setup(type, knee) leaves (the kernels' tests do not
// link the saturator itself); `antialiased` as Setup's anti-aliased mode scales the gain.
inline ZSaturator SaturatorFieldsModel(int type, double knee, bool antialiased = false) {
  static constexpr float kIn[7] = {1.5707964f, 1.1941919f, 1.0f, 1.0f, 3.1415927f, 3.0f, 6.2831855f};
  static constexpr float kOut[7] = {0.63661975f, 0.83738637f, 0.5f, 1.0f, 0.31830987f, 0.33333334f, 0.15915494f};
  const int f = SaturatorFamilyModel(type);
  ZSaturator s;
  s.Type = type;
  s.Threshold = float(knee);
  // knee must stay below 1, as the drive divides by 1 - knee. A knee of 0.5 doubles the input
  // scale and halves the curve scale.
  const bool thresholded = knee > 1e-8;
  const float drive = thresholded ? float(1.0 / (1.0 - knee)) : 1.0f;
  s.InputScale = thresholded ? drive * kIn[f] : kIn[f];
  s.CurveScale = thresholded ? float(1.0 - knee) * kOut[f] : kOut[f];
  s.FoldDrive = thresholded ? (drive < 100000.0f ? drive : 100000.0f) : 1.0f;
  s.OutputGain = s.ClipLevel = 1.0f;
  // The curve is evaluated while the gain is still 1. The reciprocal then makes the threshold plus
  // the curve's value at the top of the range come out as 1.
  s.OutputGain = 1.0f / (s.Threshold + SaturatorCurve(s, unsigned(type), 1.0f - s.Threshold));
  if (antialiased) s.OutputGain *= s.CurveScale;
  return s;
}

// One element as `path` computes it, for the curve family and variant.
inline float SaturatorElementModel(const ZSaturatorBlock& p, int family, int variant, bool asym, bool avx512,
                                   ZSaturatorPath path, float x) {
  using namespace zsaturator_model;
  const Fields c = FieldsOf(p);
  const float a = std::fabs(x);
  if (path != ZSaturatorPath::kSingle) {
    const float s = LaneMagnitude(c, family, variant, path == ZSaturatorPath::kLanes16, a);
    float y = x < 0.0f ? -s : s;
    if (asym) {
      // The added term is k times the square of the smaller of |y| and |y - x|, so it vanishes
      // where the curve leaves x unchanged.
      const float ay = std::fabs(y), ad = std::fabs(y - x);
      const float m = ay < ad ? ay : ad;
      y = std::fma(m * m, c.k, y);
    }
    return std::fma(y, c.M, x * c.dry);
  }
  const float s = SingleMagnitude(c, family, variant, asym, avx512, a);
  const float y = x < 0.0f ? -s : s;
  const float d = y - x;
  // Single samples mix as x + M (y - x), the lanes as y M + x (1 - M): equal in exact arithmetic,
  // not always in bits.
  if (!asym) return std::fma(d, c.M, x);
  const float ay = std::fabs(y), ad = std::fabs(d);
  const float m = ay < ad ? ay : ad;
  return std::fma(std::fma(m * m, c.k, d), c.M, x);
}

// A whole block at one AVX level; asym as the routine decides it (EvenHarmonics > 1e-8).
inline void SaturatorBlockModel(const ZSaturatorBlock& p, int family, int variant, bool avx512, const float* in,
                                float* out, int count) {
  // Widening to double compares with 1e-8 itself, not with its float rounding.
  const bool asym = double(p.Asymmetry) > 1e-8;
  for (int i = 0; i < count; ++i)
    out[i] = SaturatorElementModel(p, family, variant, asym, avx512, SaturatorPathAt(i, count, avx512), in[i]);
}
