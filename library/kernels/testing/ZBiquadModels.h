// ZBiquadModels.h
//
// Test-only models of the AVX2 and AVX-512 copies of the small filter kernels
// (ZBiquadKernels.h), one operation at a time in their levels' order: the soft-feedback
// section and the one-pole groups fuse where their documents say, the pair combine and the
// stage matrix round as each level does.
#pragma once

#include "library/dsp/ZBiquadFilter.h"
#include "library/kernels/ZBiquadKernels.h"

#include <cmath>

inline double LimitModel(double y) {
  y = y < 100000.0 ? y : 100000.0;
  return y > -100000.0 ? y : -100000.0;
}

// Both AVX levels.
inline int BiquadFloatSaturatedModel(const ZBiquadFilter* f, BiquadState* h, const float* in, float* out, int count,
                                     double amount) {
  if (count <= 0) return count;
  for (int i = 0; i < count; ++i) {
    const double x = in[i];
    const double p0 = h->y1 * f->C1, p1 = h->x1 * f->B1, p2 = h->y2 * f->C2, p3 = h->x2 * f->B2;
    const double y = LimitModel(std::fma(f->B0, x, (p0 + p2) + (p1 + p3)));
    out[i] = float(y);
    const double m = std::fmax(-y, y), m2 = m * m;
    const double q = std::fma(0.006991251452063807, m2, std::fma(-0.07531478194505326, m, 0.3059115174837643));
    const double r = std::fma(m2, q, std::fma(-0.5168815521901706, m, 0.04239076087833382));
    double c = m < 2.65 ? std::fma(m2, r, 0.9987566805102688 * m)
                        : std::fma(0.016643047382363805, m, 0.9461024711289657);
    if (y < 0.0) c = -c;
    *h = BiquadState{std::fma(amount, c - y, y), x, h->y1, h->x1};
  }
  return count;
}

// Both AVX levels: groups of four from the coefficient vectors, then a pair, then one step.
inline double OnePoleFloatModel(float* out, const float* in, int count, double a, double b, double y) {
  const double b2 = b * b, b3 = b2 * b, b4 = b3 * b;
  const double k[4][4] = {{a, b * a, b2 * a, b3 * a}, {0, a, b * a, b2 * a}, {0, 0, a, b * a}, {0, 0, 0, a}};
  const double ky[4] = {b, b2, b3, b4};
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    double t[4];
    for (int lane = 0; lane < 4; ++lane) {
      t[lane] = double(in[i]) * k[0][lane];
      for (int j = 1; j < 4; ++j) t[lane] = std::fma(double(in[i + j]), k[j][lane], t[lane]);
      t[lane] = std::fma(y, ky[lane], t[lane]);
    }
    for (int lane = 0; lane < 4; ++lane) out[i + lane] = float(t[lane]);
    y = t[3];
  }
  if (i + 2 <= count) {
    const double t0 = std::fma(y, b, std::fma(double(in[i + 1]), 0.0, double(in[i]) * a));
    const double t1 = std::fma(y, b2, std::fma(double(in[i + 1]), a, double(in[i]) * (b * a)));
    out[i] = float(t0);
    out[i + 1] = float(t1);
    y = t1;
    i += 2;
  }
  if (i < count) {
    y = std::fma(a, double(in[i]), b * y);
    out[i] = float(y);
  }
  return y;
}

// The fourth-order coefficients as a level forms them (avx512: the other rounding of B2, B3).
inline void CombineBiquadPairModel(ZFilterPairState& p, const ZBiquadFilter& f, const ZBiquadFilter& s, bool avx512) {
  p.B0 = s.B0 * f.B0;
  p.B1 = std::fma(s.B1, f.B0, s.B0 * f.B1);
  p.B2 = avx512 ? std::fma(f.B0, s.B2, std::fma(s.B0, f.B2, s.B1 * f.B1))
                : std::fma(s.B2, f.B0, std::fma(s.B1, f.B1, s.B0 * f.B2));
  p.B3 = avx512 ? std::fma(s.B1, f.B2, s.B2 * f.B1) : std::fma(s.B2, f.B1, s.B1 * f.B2);
  p.B4 = s.B2 * f.B2;
  p.A1 = s.C1 + f.C1;
  p.A2 = std::fma(-s.C1, f.C1, s.C2 + f.C2);
  p.A3 = std::fma(-s.C1, f.C2, -(s.C2 * f.C1));
  p.A4 = s.C2 * -f.C2;
}

// The 24 values of a stage's block matrix as a level forms them (AVX2 fuses the last
// entry of the y1 column twice, AVX-512 rounds each step).
inline void BiquadBlockMatrixModel(double* m, double a, double b, bool avx512) {
  const double s = a * a, d = b + s, e = std::fma(s, a, 2.0 * (a * b));
  const double f = avx512 ? b * (3.0 * s + b) + s * s : std::fma(b, std::fma(3.0, s, b), s * s);
  const double values[24] = {b, a * b, d * b, e * b, a, d, e, f, 1, a, d, e, 0, 1, a, d, 0, 0, 1, a, 0, 0, 0, 1};
  for (int i = 0; i < 24; ++i) m[i] = values[i];
}
