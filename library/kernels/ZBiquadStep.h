// ZBiquadStep.h
//
// The one-sample steps of the second- and fourth-order sections, shared by the written-
// out references and every compiled copy (for their tails and their limited steps). The
// helpers have internal linkage, so each instruction set's translation unit keeps its own
// copy and no AVX code can be merged into the SSE2 path.
#pragma once

#include "library/dsp/ZBiquadFilter.h"
#include "library/kernels/ZBiquadKernels.h"

#include <cmath>

namespace zbiquad {
namespace {

constexpr double kSectionLimit = 100000.0;

// min(y, +limit) then max(., -limit): a NaN becomes +limit.
inline double LimitSection(double y) {
  y = y < kSectionLimit ? y : kSectionLimit;
  return y > -kSectionLimit ? y : -kSectionLimit;
}

// Whether y needs no limit (false for NaN).
inline bool InsideLimit(double y) { return __builtin_fabs(y) <= kSectionLimit; }

struct History {
  double y1, x1, y2, x2;
  static History Of(const BiquadState& s) { return {s.y1, s.x1, s.y2, s.x2}; }
  void Store(BiquadState& s) const { s.y1 = y1, s.x1 = x1, s.y2 = y2, s.x2 = x2; }
};

struct Coefficients {
  double b0, a1, b1, a2, b2;
  static Coefficients Of(const ZBiquadFilter& f) { return {f.B0, f.C1, f.B1, f.C2, f.B2}; }
  // y = b0 x + a1 y1 + b1 x1 + a2 y2 + b2 x2, limited; then the history moves on.
  double Step(History& h, double x) const {
    const double y = LimitSection(b0 * x + a1 * h.y1 + b1 * h.x1 + a2 * h.y2 + b2 * h.x2);
    h.y2 = h.y1;
    h.x2 = h.x1;
    h.y1 = y;
    h.x1 = x;
    return y;
  }
  // The AVX levels' step: the four history products summed in pairs, (y1 a1 + y2 a2) +
  // (x1 b1 + x2 b2), then b0 x fused in before the limit.
  double StepFused(History& h, double x) const {
    const double s = (h.y1 * a1 + h.y2 * a2) + (h.x1 * b1 + h.x2 * b2);
    const double y = LimitSection(std::fma(b0, x, s));
    h.y2 = h.y1;
    h.x2 = h.x1;
    h.y1 = y;
    h.x1 = x;
    return y;
  }
};

// x[0..3] = x1..x4, y[0..3] = y1..y4, as history8 stores them.
struct PairHistory {
  double x[4], y[4];
  static PairHistory Of(const double* h8) {
    return {{h8[0], h8[1], h8[2], h8[3]}, {h8[4], h8[5], h8[6], h8[7]}};
  }
  void Store(double* h8) const {
    for (int k = 0; k < 4; ++k) h8[k] = x[k], h8[4 + k] = y[k];
  }
};

struct PairCoefficients {
  double b[5], a[4];
  static PairCoefficients Of(const ZFilterPairState& p) {
    return {{p.B0, p.B1, p.B2, p.B3, p.B4}, {p.A1, p.A2, p.A3, p.A4}};
  }
  double Step(PairHistory& h, double x) const {
    const double y = LimitSection(b[0] * x + b[1] * h.x[0] + b[2] * h.x[1] + b[3] * h.x[2] + b[4] * h.x[3] +
                                  a[0] * h.y[0] + a[1] * h.y[1] + a[2] * h.y[2] + a[3] * h.y[3]);
    Shift(h, x, y);
    return y;
  }
  // The AVX2 level's step: four products rounded, four fused pair sums, y4's term fused last.
  double StepAvx2(PairHistory& h, double x) const {
    const double q4 = b[4] * h.x[3], r1 = a[0] * h.y[0], r2 = a[1] * h.y[1], r3 = a[2] * h.y[2];
    const double l0 = std::fma(b[0], x, q4), l1 = std::fma(b[1], h.x[0], r1), l2 = std::fma(b[2], h.x[1], r2),
                 l3 = std::fma(b[3], h.x[2], r3);
    const double y = LimitSection(std::fma(a[3], h.y[3], (l0 + l2) + (l1 + l3)));
    Shift(h, x, y);
    return y;
  }
  // The AVX-512 level's step: eight products summed as a tree, y4's term fused last.
  double StepAvx512(PairHistory& h, double x) const {
    const double p0 = x * b[0], p1 = h.x[0] * b[1], p2 = h.x[1] * b[2], p3 = h.x[2] * b[3], p4 = h.x[3] * b[4],
                 p5 = h.y[0] * a[0], p6 = h.y[1] * a[1], p7 = h.y[2] * a[2];
    const double sum = ((p0 + p4) + (p2 + p6)) + ((p1 + p5) + (p3 + p7));
    const double y = LimitSection(std::fma(a[3], h.y[3], sum));
    Shift(h, x, y);
    return y;
  }
  static void Shift(PairHistory& h, double x, double y) {
    h.x[3] = h.x[2], h.x[2] = h.x[1], h.x[1] = h.x[0], h.x[0] = x;
    h.y[3] = h.y[2], h.y[2] = h.y[1], h.y[1] = h.y[0], h.y[0] = y;
  }
};

} // namespace
} // namespace zbiquad
