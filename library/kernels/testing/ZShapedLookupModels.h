// ZShapedLookupModels.h
//
// Test-only scalar models of the AVX levels' grouped phase warps (types 1, 3, 13, 14 and
// 23): which path handles each element, and each element's shaped phase by that path
// (lanes with std::fma and the refined reciprocal estimate, the remainder dividing
// exactly), in the order the lanes round.
#pragma once

#include "library/kernels/ZShapedLookup.h"
#include "library/kernels/ZWaveTableKernels.h"
#include "library/kernels/testing/ZLaneMathModels.h"

#include <cmath>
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

// n / d in a lane: q0 = n r, q = q0 - r (d q0 - n), each bracket one fused step. The
// 12-bit estimate of this processor (the AVX-512 level's 16 lanes take their 14-bit one on
// hardware, the 12-bit one on 256-bit halves).
inline float LaneQuotientModel(float n, float d) {
  const float r = ReciprocalEstimate(d);
  const float q0 = n * r;
  return std::fma(-r, std::fma(d, q0, -n), q0);
}

// The shaped phase of type 1, 3, 13, 14 or 23 for phase x and parameter p, in a lane
// (lane) or as a remainder element.
inline float ShapedWarpModel(int type, float x, float p, bool lane) {
  const auto quotient = [lane](float n, float d) { return lane ? LaneQuotientModel(n, d) : n / d; };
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
    default:
      return NAN;
  }
}

// The shaped phases of a whole call at a level (the parameter of element i is
// param[i >> (shift mod 32)]).
inline std::vector<float> ShapedWarpsModel(int type, const float* x, const float* param, int shift, int count,
                                           bool avx512) {
  std::vector<float> y(count > 0 ? size_t(count) : 0);
  for (int i = 0; i < count; ++i) {
    const bool lane = ShapedPathOf(i, count, avx512) != ZShapedPath::Remainder;
    y[size_t(i)] = ShapedWarpModel(type, x[i], param[i >> (shift & 31)], lane);
  }
  return y;
}

// A grouped type's whole kernel at a level: the model's shaped phases read by the AVX2
// copy's lookup (the AVX-512 body's reads are the same 256-bit code).
template <int kType, bool kAvx512>
void ShapedWarpLookupModel(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                           bool cubic) {
  if (count <= 0) return;
  const std::vector<float> y = ShapedWarpsModel(kType, x, param, shift, count, kAvx512);
  (cubic ? WaveTableLookupCubicAvx2 : WaveTableLookupLinearAvx2)(table, out, y.data(), count);
}

// The AVX-512 body on 256-bit halves (ZShapedLookupAvx512Emulated_test.cpp).
#define ZSHAPED_LOOKUP_DECLARE_EMULATED(Name)                                                                    \
  void ShapedLookup##Name##Avx512Emulated(WaveTableRef table, float* out, const float* x, const float* param,     \
                                          int shift, int count, bool cubic);
ZSHAPED_LOOKUP_TYPES(ZSHAPED_LOOKUP_DECLARE_EMULATED)
#undef ZSHAPED_LOOKUP_DECLARE_EMULATED
