// ZCurveModels.h
//
// Test-only models of the AVX2 and AVX-512 copies of the curve segment kernels
// (ZCurveSegmentKernels.h): the levels' ramp rules (running sums, see ZCurveFormsSimd.h),
// their groups where lanes and single elements compute apart (the quartic), and each
// family's formula with std::fma where the copies fuse. The power and sine families'
// lane functions have their own models (ZLaneMathModels.h).
#pragma once

#include "library/kernels/ZCurveSegmentKernels.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zcurve_models {

// The processor's truncation to int32: 0x80000000 for NaN and out-of-range values.
inline int32_t Trunc32(double t) { return (t > -2147483649.0 && t < 2147483648.0) ? int32_t(t) : INT32_MIN; }

// The ramp positions of one call. G positions per group from S running chains (each
// position the one S before plus S·step), then (eightStage) one 8-lane group from
// fma(step, i, start), then single elements from fma(step, i, start) adding step. square:
// each group's lanes fma(step, i, start) + j·step instead of the chains.
struct Ramp {
  std::vector<double> x;
  int lanes = 0; // elements 0 .. lanes - 1 run in vectors
};
inline Ramp RampPositions(int count, double start, double step, int G, int S, bool eightStage, bool square = false) {
  Ramp r;
  std::vector<double>& x = r.x;
  x.resize(size_t(count > 0 ? count : 0));
  int i = 0;
  if (count >= G) {
    std::vector<double> chain(static_cast<size_t>(S));
    for (int j = 0; j < S; ++j) chain[size_t(j)] = std::fma(step, double(j), start);
    const double advance = double(S) * step;
    for (; i + G <= count; i += G) {
      const double first = std::fma(step, double(i), start);
      for (int e = 0; e < G; ++e) {
        if (square) {
          x[size_t(i + e)] = first + double(e) * step;
        } else {
          x[size_t(i + e)] = chain[size_t(e % S)];
          chain[size_t(e % S)] += advance;
        }
      }
    }
  }
  if (eightStage && count - i >= 8) {
    const double base = std::fma(step, double(i), start);
    for (int j = 0; j < 8; ++j) x[size_t(i + j)] = std::fma(step, double(j), base);
    i += 8;
  }
  r.lanes = i;
  double v = std::fma(step, double(i), start);
  for (; i < count; ++i, v += step) x[size_t(i)] = v;
  return r;
}

// The levels' ramp shapes: float ramps 8 (AVX2) or 16 with an 8-lane stage; double ramps
// G = the family's AVX2 group in chains of G, or its AVX-512 group in chains of 8.
inline Ramp FloatRamp(bool avx512, int count, double start, double step, bool square = false) {
  return avx512 ? RampPositions(count, start, step, 16, 16, true) : RampPositions(count, start, step, 8, 8, false, square);
}
inline Ramp DoubleRamp(bool avx512, int avx2Group, int avx512Group, int count, double start, double step,
                       bool square = false) {
  return avx512 ? RampPositions(count, start, step, avx512Group, 8, false)
                : RampPositions(count, start, step, avx2Group, square ? 4 : avx2Group, false, square);
}

// Family formulas. D: double arithmetic; S: single arithmetic on float operands. `lane`
// is whether the element runs in a vector (only the quartic groups its sums apart).
struct Quadratic {
  using Block = ZQuadraticSegment;
  static double D(const Block* b, double x, bool) { return std::fma(std::fma(b->A, x, b->B), x, b->C); }
  static float S(const Block* b, float x, bool) {
    return std::fma(std::fma(float(b->A), x, float(b->B)), x, float(b->C));
  }
};

struct Bezier {
  using Block = ZQuadBezierSegment;
  static double D(const Block* b, double x, bool) {
    double r = std::fma(b->M, x, b->K);
    r = r > 0.0 ? r : 0.0;
    const double t = std::fma(std::sqrt(r), b->S, b->t0);
    return std::fma(std::fma(b->A, t, b->B), t, b->C);
  }
};

struct Cubic {
  using Block = ZCubicSegment;
  static double D(const Block* b, double x, bool) {
    return std::fma(std::fma(std::fma(b->a3, x, b->a2), x, b->a1), x, b->a0);
  }
};

inline double QuarticOf(const ZQuarticSegment& q, double x, double offset, bool lane) {
  const double u = x + offset, u2 = u * u;
  if (lane) return std::fma(u2, std::fma(q.c4, u2, std::fma(q.c3, u, q.c2)), std::fma(q.c1, u, q.c0));
  return std::fma(u2, (q.c2 + u * q.c3) + u2 * q.c4, q.c1 * u + q.c0);
}

struct Quartic {
  using Block = ZQuarticSegment;
  static double D(const Block* b, double x, bool lane) { return QuarticOf(*b, x, b->offset, lane); }
};

struct QuarticPair {
  using Block = ZQuarticPairSegment;
  static double D(const Block* b, double x, bool lane) {
    return QuarticOf(x < b->split ? b->first : b->second, x, (x < b->split ? b->first : b->second).offset, lane);
  }
};

struct Stairs {
  using Block = ZStairsSegment;
  static double D(const Block* b, double x, bool) {
    return std::fma(double(Trunc32((x - b->x0) * b->stepsPerUnit)), b->stepHeight, b->y0);
  }
  static float S(const Block* b, float x, bool) {
    return std::fma(float(Trunc32(double((x - float(b->x0)) * float(b->stepsPerUnit)))), float(b->stepHeight),
                    float(b->y0));
  }
};

struct Pulse {
  using Block = ZPulseSegment;
  static double D(const Block* b, double x, bool) {
    return (Trunc32((x - b->x0) * b->halvesPerUnit) & 1) ? b->valueB : b->valueA;
  }
  static float S(const Block* b, float x, bool) {
    return (Trunc32(double((x - float(b->x0)) * float(b->halvesPerUnit))) & 1) ? float(b->valueB) : float(b->valueA);
  }
};

struct Saw {
  using Block = ZSawSegment;
  static double D(const Block* b, double x, bool) {
    const double f = (x - b->x0) * b->cyclesPerUnit;
    return std::fma(f - std::floor(f), b->range, b->base);
  }
  static float S(const Block* b, float x, bool) {
    const float f = (x - float(b->x0)) * float(b->cyclesPerUnit);
    return std::fma(f - std::floor(f), float(b->range), float(b->base));
  }
};

struct Triangle {
  using Block = ZTriangleSegment;
  static double D(const Block* b, double x, bool) {
    const double f = (x - b->x0) * b->cyclesPerUnit, r = f - std::floor(f);
    return std::fma(1.0 - std::fabs(2.0 * r - 1.0), b->range, b->base);
  }
  static float S(const Block* b, float x, bool) {
    const float f = (x - float(b->x0)) * float(b->cyclesPerUnit), r = f - std::floor(f);
    return std::fma(1.0f - std::fabs(2.0f * r - 1.0f), float(b->range), float(b->base));
  }
};

// Model kernels. Ramp forms take the level's positions; `kSingle` families narrow them
// to float for their float forms, the others evaluate in double and round the result.
template <class F, bool kAvx512, bool kSingle, bool kSquare = false>
void RampFloat(const typename F::Block* b, float* out, double start, double step, int32_t count) {
  const Ramp r = FloatRamp(kAvx512, count, start, step, kSquare);
  for (int i = 0; i < count; ++i) {
    const bool lane = i < r.lanes;
    if constexpr (kSingle) out[i] = F::S(b, float(r.x[size_t(i)]), lane);
    else out[i] = float(F::D(b, r.x[size_t(i)], lane));
  }
}

template <class F, bool kAvx512, int kAvx2Group, int kAvx512Group, bool kSquare = false>
void RampDouble(const typename F::Block* b, double* out, double start, double step, int32_t count) {
  const Ramp r = DoubleRamp(kAvx512, kAvx2Group, kAvx512Group, count, start, step, kSquare);
  for (int i = 0; i < count; ++i) out[i] = F::D(b, r.x[size_t(i)], i < r.lanes);
}

// Map forms: the lanes are the first count - count % group elements.
template <class F, int kGroup, bool kSingle>
void AtFloat(const typename F::Block* b, float* out, const float* x, int32_t count) {
  const int lanes = count - count % kGroup;
  for (int i = 0; i < count; ++i) {
    if constexpr (kSingle) out[i] = F::S(b, x[i], i < lanes);
    else out[i] = float(F::D(b, double(x[i]), i < lanes));
  }
}

template <class F, int kGroup>
void AtDouble(const typename F::Block* b, double* out, const double* x, int32_t count) {
  const int lanes = count - count % kGroup;
  for (int i = 0; i < count; ++i) out[i] = F::D(b, x[i], i < lanes);
}

// The linear ramps: the line folded into the ramp (fma(slope, start, intercept) by
// slope·step), the float form rounding the double ramp.
template <bool kAvx512>
void LinearRampFloat(const ZLinearSegment* b, float* out, double start, double step, int32_t count) {
  const Ramp r = FloatRamp(kAvx512, count, std::fma(b->slope, start, b->intercept), b->slope * step);
  for (int i = 0; i < count; ++i) out[i] = float(r.x[size_t(i)]);
}
template <bool kAvx512>
void LinearRampDouble(const ZLinearSegment* b, double* out, double start, double step, int32_t count) {
  const Ramp r = DoubleRamp(kAvx512, 16, 32, count, std::fma(b->slope, start, b->intercept), b->slope * step);
  for (int i = 0; i < count; ++i) out[i] = r.x[size_t(i)];
}
inline void LinearAtDouble(const ZLinearSegment* b, double* out, const double* x, int32_t count) {
  for (int i = 0; i < count; ++i) out[i] = std::fma(x[i], b->slope, b->intercept);
}

// The AVX-512 quartic ramps run in u = x + offset from start + offset.
template <bool kAvx512>
void QuarticRampFloat(const ZQuarticSegment* b, float* out, double start, double step, int32_t count) {
  const Ramp r = FloatRamp(kAvx512, count, kAvx512 ? start + b->offset : start, step);
  for (int i = 0; i < count; ++i)
    out[i] = float(QuarticOf(*b, r.x[size_t(i)], kAvx512 ? 0.0 : b->offset, i < r.lanes));
}
template <bool kAvx512>
void QuarticRampDouble(const ZQuarticSegment* b, double* out, double start, double step, int32_t count) {
  const Ramp r = DoubleRamp(kAvx512, 4, 8, count, kAvx512 ? start + b->offset : start, step);
  for (int i = 0; i < count; ++i) out[i] = QuarticOf(*b, r.x[size_t(i)], kAvx512 ? 0.0 : b->offset, i < r.lanes);
}

} // namespace zcurve_models
