// ZShapedLookupModels.h
//
// Test-only scalar models of the AVX levels' grouped shaped lookups (types 1 to 11, 13 to
// 15, 22 and 23): which path handles each element, and each element's shaped phase and weight
// by that path (lanes with std::fma, the refined reciprocal estimate and the lane sine and
// cosine; the remainder dividing exactly and calling the library), in the order the lanes
// round.
#pragma once

#include "library/kernels/ZShapedLookup.h"
#include "library/kernels/ZWaveTableKernels.h"
#include "library/kernels/testing/ZLaneMathModels.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

// A table whose value is its own position, so a linear lookup returns the shaped phase for
// phases in [0, 8191/8192].
inline WaveTable& ShapedPositionsTable() {
  static WaveTable* table = [] {
    auto* t = new WaveTable;
    for (int k = 0; k < kWaveTablePoints; ++k) t->data[k] = float(k) / kWaveTablePoints;
    t->WriteWrappedGuards();
    return t;
  }();
  return *table;
}

enum class ZShapedPath { Lanes16, Lanes8, Lanes4, Remainder };

// The path of element i of a call of `count` elements at the AVX-512 level (avx512) or the
// AVX2 level.
inline ZShapedPath ShapedPathOf(int i, int count, bool avx512) {
  int at = 0;
  if (avx512) {
    at = count / 16 * 16;
    if (i < at) return ZShapedPath::Lanes16;
    if (count - at >= 8) {
      if (i < at + 8) return ZShapedPath::Lanes8;
      at += 8;
    }
  } else {
    at = count / 8 * 8;
    if (i < at) return ZShapedPath::Lanes8;
  }
  if (count - at >= 4) {
    if (i < at + 4) return ZShapedPath::Lanes4;
    at += 4;
  }
  return ZShapedPath::Remainder;
}

// n / d in a lane of a step of `lanes` lanes: q0 = n r, q = q0 - r (d q0 - n), each bracket
// one fused step, r the estimate of that width (ZSixteenLaneEstimate.h).
inline float LaneQuotientModel(float n, float d, int lanes = 8) {
  const float r = LaneReciprocalEstimate(d, lanes);
  const float q0 = n * r;
  return std::fma(-r, std::fma(d, q0, -n), q0);
}

// The shaped phase of type 1 to 6, 8 to 11, 13 to 15 or 23 for phase x and parameter p, in a lane
// (lane) or as a remainder element.
inline float ShapedWarpModel(int type, float x, float p, ZShapedPath path, bool avx512 = false) {
  const bool lane = path != ZShapedPath::Remainder;
  const int lanes = path == ZShapedPath::Lanes16 ? 16 : 8;
  // The AVX-512 level's 16 lanes sum the logarithm in its own order everywhere; its 8- and
  // 4-lane steps take the AVX2 order for types 2 and 11 (the order of every AVX2 lane).
  const bool wide = avx512 && path == ZShapedPath::Lanes16;
  const bool longSums = type == 2 || type == 11 ? wide : avx512;
  const auto pow = [longSums](float base, float k) { return LanePowModel(base, k, longSums); };
  // 8^|2p - 1| = e^(b ln 8): the lane exponential with the reduction integer round(3b),
  // except for type 2 in the AVX-512 level's 16 lanes and for type 15 at that level, where
  // the exponential finds its own.
  const bool ownInteger = type == 2 ? wide : avx512;
  const auto curve = [ownInteger](float q) {
    const float b = q >= 0.5f ? (q + q) - 1.0f : 1.0f - (q + q);
    const float a = b * 2.0794415f;
    return ownInteger ? LaneExpModel(a) : LaneExpWithIntegerModel(a, std::nearbyint(b * 3.0f));
  };
  const auto quotient = [lane, lanes](float n, float d) { return lane ? LaneQuotientModel(n, d, lanes) : n / d; };
  switch (type) {
    case 1: {
      const float f = 0.98f * p;
      const float w = lane ? std::fma(0.98f, p, 0.01f) : f + 0.01f;
      const float rest = lane ? 1.0f - w : 0.99f - f;
      return x <= w ? quotient(0.5f * x, w) : quotient(0.5f * (x - w), rest) + 0.5f;
    }
    case 3: {
      const float w = std::fma(p, 0.99f, 0.01f);
      return x <= w ? quotient(x, w) : 0.0f;
    }
    case 13: {
      const float c = 0.98f * p;
      const float k = lane ? std::fma(0.98f, p, 0.01f) : c + 0.01f;
      const float rest = lane ? 1.0f - k : 0.99f - c;
      return x < k ? quotient(x, k) : quotient(x - 1.0f, rest) + 1.0f;
    }
    case 14: {
      const float e = std::fabs(std::fma(2.0f, x, -1.0f));
      const float c = 0.98f * p;
      const float k = lane ? std::fma(0.98f, p, 0.01f) : c + 0.01f;
      const float rest = lane ? 1.0f - k : 0.99f - c;
      return e <= k ? quotient(0.5f * e, k) : quotient(0.5f * (e - k), rest) + 0.5f;
    }
    case 23: {
      const float n = std::fma(p * p, 100.0f, 2.0f);
      return quotient(std::floor(n * x), n);
    }
    case 4:
    case 5:
    case 6:
      return std::fma(x, 15.0f * p, x);
    case 2:
    case 15: {
      const float u = type == 15 ? std::fabs(std::fma(2.0f, x, -1.0f)) : x;
      if (!lane) {
        const bool upper = p >= 0.5f;
        const float six = 6.0f * p;
        const double k = double(exp2f(upper ? six - 3.0f : 3.0f - six));
        const float r = float(std::pow(double(upper ? u : 1.0f - u), k));
        if (upper) return type == 2 || r < 1.0f ? r : 1.0f;
        const float v = 1.0f - r;
        return v > 0.0f ? v : 0.0f;
      }
      const bool upper = !(p < 0.5f);
      const float v = pow(upper ? u : 1.0f - u, curve(p));
      const float down = 1.0f - v;
      if (!upper) return 0.0f > down ? 0.0f : down; // the processor's max: a NaN passes
      return type == 2 || 1.0f < v ? (type == 2 ? v : 1.0f) : v;
    }
    case 11: {
      if (!lane) {
        const float k = float(std::exp(double(std::fma(8.0f, p, -4.0f))));
        if (x <= 0.5f) return 0.5f * float(std::pow(double(2.0f * x), double(k)));
        const float v = std::fma(float(std::pow(double(2.0f - 2.0f * x), double(k))), -0.5f, 1.0f);
        return v < 1.0f ? v : 1.0f;
      }
      const float k = LaneExpModel(std::fma(8.0f, p, -4.0f));
      const bool low = x <= 0.5f;
      const float m = 0.5f * pow(low ? x + x : 2.0f - (x + x), k);
      const float up = 1.0f - m;
      return low ? m : 1.0f < up ? 1.0f : up;
    }
    case 8:
    case 9:
    case 10:
      return lane ? std::fma((x * 15.0f) * p, x, x) : std::fma(x * x, 15.0f * p, x);
    default:
      return NAN;
  }
}

// Type 22's value for wave value v: 20^(2p - 1) from the lane exponential with the
// reduction integer round(log2(20) (2p - 1)), except in the AVX-512 level's 16 lanes,
// where it finds its own.
inline float SignedPowerModel(float v, float p, ZShapedPath path, bool avx512) {
  if (path == ZShapedPath::Remainder) {
    const double k = double(exp2f(std::fma(8.643856f, p, -4.321928f)));
    const float b = float(std::pow(double(v), k)), c = float(std::pow(double(-v), k));
    return v < -v ? -c : b;
  }
  const float c = std::fma(2.0f, p, -1.0f);
  const float a = c * 2.9957323f;
  const float k = avx512 && path == ZShapedPath::Lanes16 ? LaneExpModel(a)
                                                           : LaneExpWithIntegerModel(a, std::nearbyint(c * 4.321928f));
  const float power = LanePowModel(v > -v ? v : -v, k, avx512);
  return 0.0f <= v ? power : -power;
}

// The factor type 5 or 9 (edge fade), 6 or 10 (cycle window) or 7 (ring) weighs the value
// read for phase x with, in a lane (lane) or as a remainder element.
inline float ShapedWeightModel(int type, float x, float p, bool lane) {
  if (type == 5 || type == 9) {
    if (lane) {
      const float v = x < 0.5f ? x : x - 0.5f;
      const float c = LaneCosModel(v * 12.566371f);
      return 0.25f < std::fabs(x - 0.5f) ? std::fma(-0.5f, c, 0.5f) : 1.0f;
    }
    double c;
    if (x < 0.25f) {
      c = std::cos(double(x) * 12.566370614359172);
    } else if (x > 0.75f) {
      c = std::cos(std::fma(double(x), 12.566370614359172, -6.283185307179586));
    } else {
      return 1.0f;
    }
    return float(std::fma(-c, 0.5, 0.5));
  }
  if (type == 6 || type == 10) {
    if (lane) return std::fma(-0.5f, LaneCosModel(x * 6.2831855f), 0.5f);
    return float(std::fma(-std::cos(double(x) * 6.283185307179586), 0.5, 0.5));
  }
  const float m = 6.2831855f * x;
  const float angle = std::fma(15.0f * p, m, m);
  return lane ? LaneSinModel(angle) : float(std::sin(double(angle)));
}

// The shaped phases of a whole call at a level (the parameter of element i is
// param[i >> (shift mod 32)]).
inline std::vector<float> ShapedWarpsModel(int type, const float* x, const float* param, int shift, int count,
                                           bool avx512) {
  std::vector<float> y(count > 0 ? size_t(count) : 0);
  for (int i = 0; i < count; ++i) {
    y[size_t(i)] = ShapedWarpModel(type, x[i], param[i >> (shift & 31)], ShapedPathOf(i, count, avx512), avx512);
  }
  return y;
}

// A grouped type's whole kernel at a level: the model's shaped phases (type 7: the phases
// and 22: the phases themselves) read by the AVX2 copy's lookup (the AVX-512 body's reads are the same
// 256-bit code), then weighed by types 5 to 7, 9 and 10 or raised by type 22.
template <int kType, bool kAvx512>
void ShapedLookupModel(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                       bool cubic) {
  if (count <= 0) return;
  const bool unshaped = kType == 7 || kType == 22;
  const std::vector<float> y =
      unshaped ? std::vector<float>(x, x + count) : ShapedWarpsModel(kType, x, param, shift, count, kAvx512);
  (cubic ? WaveTableLookupCubicAvx2 : WaveTableLookupLinearAvx2)(table, out, y.data(), count);
  if (kType == 22) {
    for (int i = 0; i < count; ++i)
      out[i] = SignedPowerModel(out[i], param[i >> (shift & 31)], ShapedPathOf(i, count, kAvx512), kAvx512);
    return;
  }
  if (kType < 5 || kType > 10 || kType == 8) return;
  for (int i = 0; i < count; ++i) {
    const bool lane = ShapedPathOf(i, count, kAvx512) != ZShapedPath::Remainder;
    out[i] = out[i] * ShapedWeightModel(kType, x[i], param[i >> (shift & 31)], lane);
  }
}

// The compound types (17, 24 to 29) at both AVX levels: the AVX2 copy's lookups and the
// fused combining steps, the same in every path.
template <int kType>
void ShapedCompoundModel(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                         bool cubic) {
  if (count <= 0) return;
  const auto read = [&](float* to, const float* at) {
    (cubic ? WaveTableLookupCubicAvx2 : WaveTableLookupLinearAvx2)(table, to, at, count);
  };
  const auto p = [&](int i) { return param[i >> (shift & 31)]; };
  std::vector<float> a(size_t(count), 0.0f), b(size_t(count), 0.0f);
  read(out, x);
  if (kType == 28 || kType == 29) {
    const float k = kType == 28 ? 8.0f : 2.0f;
    for (int round = 0; round < (kType == 29 ? 2 : 1); ++round) {
      for (int i = 0; i < count; ++i) {
        const float s = std::fma(p(i) * p(i), k, 0.5f);
        float v = 1.0f < out[i] ? 1.0f : out[i];  // a NaN stays
        v = v > -1.0f ? v : -1.0f;                 // and becomes -1
        a[size_t(i)] = std::fma(v, s, s);
      }
      read(out, a.data());
    }
    return;
  }
  const auto unit = [](float v) {
    float t = std::fma(v, 0.5f, 0.5f);
    t = t < 1.0f ? t : 1.0f;
    return t > 0.0f ? t : 0.0f;
  };
  for (int i = 0; i < count; ++i) {
    const float m = 1.0f - x[i];
    a[size_t(i)] = kType == 24 ? x[i] + p(i) : kType >= 26 ? unit(out[i]) : (m > 0.0f ? m : 0.0f);
  }
  read(b.data(), a.data());
  if (kType == 27) {
    for (int i = 0; i < count; ++i) a[size_t(i)] = unit(b[size_t(i)]);
    read(b.data(), a.data());
  }
  for (int i = 0; i < count; ++i) {
    const float y = out[i], r = b[size_t(i)];
    if (kType == 24) out[i] = y * r;
    else if (kType == 25) out[i] = std::fma(-std::fma(-r, y, y), p(i), y);
    else out[i] = std::fma(r - y, p(i), y);
  }
}

// Types 16, 18 and 21 at both AVX levels: the lanes' tests (16: mirror where c <= x; 18:
// flip where c < x; 21: silence where |y| < c) up to the last count % 4 (16) or count % 8
// elements, which take the single elements' opposite tests; the two part only for NaN.
template <int kType>
void ShapedSplitRuleModel(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                          bool cubic) {
  if (count <= 0) return;
  const auto read = [&](float* to, const float* at) {
    (cubic ? WaveTableLookupCubicAvx2 : WaveTableLookupLinearAvx2)(table, to, at, count);
  };
  const int lanes = count - count % (kType == 16 ? 4 : 8);
  if (kType == 16) {
    std::vector<float> y(size_t(count), 0.0f);
    for (int i = 0; i < count; ++i) {
      const float c = param[i >> (shift & 31)], m = 1.0f - x[i], mirror = m > 0.0f ? m : 0.0f;
      y[size_t(i)] = i < lanes ? (x[i] >= c ? mirror : x[i]) : (x[i] < c ? x[i] : mirror);
    }
    read(out, y.data());
    return;
  }
  read(out, x);
  for (int i = 0; i < count; ++i) {
    const float c = param[i >> (shift & 31)], v = out[i];
    if (kType == 18) {
      const bool flip = i < lanes ? c < x[i] : !(c >= x[i]);
      if (flip) out[i] = std::bit_cast<float>(std::bit_cast<uint32_t>(v) ^ 0x80000000u);
    } else {
      const bool silence = i < lanes ? std::fabs(v) < c : !(std::fabs(v) >= c);
      if (silence) out[i] = 0.0f;
    }
  }
}

// Types 12, 19 and 20 at both AVX levels: 12 reads x + c; 19 folds the band above
// 2c - 1 as (1 - y) + (2c - 1) up to the last count % 4 elements and as (c + c) - y for
// those; 20 raises y to 2c - 1 as the processor's maximum does (y unless 2c - 1 > y, so a
// NaN on either side leaves y).
template <int kType>
void ShapedStageModel(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                      bool cubic) {
  if (count <= 0) return;
  const auto read = [&](float* to, const float* at) {
    (cubic ? WaveTableLookupCubicAvx2 : WaveTableLookupLinearAvx2)(table, to, at, count);
  };
  const auto p = [&](int i) { return param[i >> (shift & 31)]; };
  if (kType == 12) {
    std::vector<float> y(size_t(count), 0.0f);
    for (int i = 0; i < count; ++i) y[size_t(i)] = x[i] + p(i);
    read(out, y.data());
    return;
  }
  read(out, x);
  const int lanes = count - count % 4;
  for (int i = 0; i < count; ++i) {
    const float c = p(i), v = out[i], level = 2.0f * c - 1.0f;
    if (kType == 20) {
      out[i] = level > v ? level : v;
    } else if (v >= level) {
      out[i] = i < lanes ? (1.0f - v) + level : (c + c) - v;
    }
  }
}

// The AVX-512 body on 256-bit halves (ZShapedLookupAvx512Emulated_test.cpp).
#define ZSHAPED_LOOKUP_DECLARE_EMULATED(Name)                                                                    \
  void ShapedLookup##Name##Avx512Emulated(WaveTableRef table, float* out, const float* x, const float* param,     \
                                          int shift, int count, bool cubic);
ZSHAPED_LOOKUP_TYPES(ZSHAPED_LOOKUP_DECLARE_EMULATED)
#undef ZSHAPED_LOOKUP_DECLARE_EMULATED
