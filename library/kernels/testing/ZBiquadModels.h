// ZBiquadModels.h
//
// Test-only models of the AVX2 and AVX-512 copies of the small filter kernels
// (ZBiquadKernels.h), one operation at a time in their levels' order: the soft-feedback
// section and the one-pole groups fuse where their documents say, the pair combine and the
// stage matrix round as each level does.
#pragma once

#include "library/dsp/ZBiquadFilter.h"
#include "library/kernels/ZBiquadKernels.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// ---- The section, pair and cascade kernels of the AVX levels

// The AVX levels' single step: (y1 a1 + y2 a2) + (x1 b1 + x2 b2), b0 x fused in, limited.
inline double BiquadStepModel(const ZBiquadFilter& f, BiquadState& h, double x) {
  const double s = (h.y1 * f.C1 + h.y2 * f.C2) + (h.x1 * f.B1 + h.x2 * f.B2);
  const double y = LimitModel(std::fma(f.B0, x, s));
  h = BiquadState{y, x, h.y1, h.x1};
  return y;
}

// Blocks of four through the level's stage matrix: u = b0 x, b1 and b2 fused in; then
// u0 M0, fused + u1 M1, + u2 M2, + u3 M3, + y2 A, + y1 B. A block with an output outside
// the limit (or NaN) is redone with the single step. n is a multiple of four.
inline void BiquadBlocksModel(const ZBiquadFilter& f, BiquadState& h, const double* in, double* out, int n,
                              bool avx512) {
  double m[24];
  BiquadBlockMatrixModel(m, f.C1, f.C2, avx512);
  for (int i = 0; i < n; i += 4) {
    const double xs[6] = {h.x2, h.x1, in[i], in[i + 1], in[i + 2], in[i + 3]};
    double u[4], t[4];
    for (int k = 0; k < 4; ++k) u[k] = std::fma(f.B2, xs[k], std::fma(f.B1, xs[k + 1], f.B0 * xs[k + 2]));
    bool inside = true;
    for (int r = 0; r < 4; ++r) {
      double v = u[0] * m[8 + r];
      for (int j = 1; j < 4; ++j) v = std::fma(u[j], m[8 + 4 * j + r], v);
      v = std::fma(h.y2, m[r], v);
      t[r] = std::fma(h.y1, m[4 + r], v);
      inside = inside && std::fabs(t[r]) <= 100000.0;
    }
    if (!inside) {
      BiquadState s = h;
      for (int k = 0; k < 4; ++k) t[k] = BiquadStepModel(f, s, xs[k + 2]);
    }
    for (int k = 0; k < 4; ++k) out[i + k] = t[k];
    h = BiquadState{t[3], xs[5], t[2], xs[4]};
  }
}

// BiquadFloat at an AVX level: fewer than 8 samples one by one, else the blocks (any
// chunking gives the same values) and the last count mod 4 one by one.
template <bool kAvx512>
void BiquadFloatModel(ZBiquadFilter* f, BiquadState* h, const float* in, float* out, int count) {
  int i = 0;
  if (count >= 8) {
    i = count & ~3;
    std::vector<double> v(in, in + i);
    BiquadBlocksModel(*f, *h, v.data(), v.data(), i, kAvx512);
    for (int k = 0; k < i; ++k) out[k] = float(v[size_t(k)]);
  }
  for (; i < count; ++i) out[i] = float(BiquadStepModel(*f, *h, double(in[i])));
}

template <bool kAvx512>
void BiquadDoubleModel(ZBiquadFilter* f, BiquadState* h, const double* in, double* out, int count) {
  const int blocks = count > 0 ? count & ~3 : 0;
  std::vector<double> v(in, in + blocks);
  BiquadBlocksModel(*f, *h, v.data(), v.data(), blocks, kAvx512);
  std::copy(v.begin(), v.end(), out);
  for (int i = blocks; i < count; ++i) out[i] = BiquadStepModel(*f, *h, in[i]);
}

// The pair matrix as both AVX levels build it: g = the feedback impulse response with
// fused steps; entry (column, row r) = the sum over j <= r of g[r - j] d[j], the first
// term a product and the rest fused, structural zeros exact.
inline void PairMatrixModel(const ZFilterPairState& p, double* m) {
  const double B[5] = {p.B0, p.B1, p.B2, p.B3, p.B4};
  const double A[4] = {p.A1, p.A2, p.A3, p.A4};
  const double g[4] = {1.0, A[0], std::fma(A[0], A[0], A[1]), std::fma(A[0], std::fma(A[0], A[0], A[1]),
                                                                        std::fma(A[1], A[0], A[2]))};
  for (int column = 0; column < 12; ++column) {
    for (int r = 0; r < 4; ++r) {
      double sum = 0.0;
      bool any = false;
      for (int j = 0; j <= r; ++j) {
        // The coefficient linking the unit value to y[n+j]: B[k] for inputs, A[k-1] for outputs.
        const int k = column < 4 ? j + column + 1 : column < 8 ? j - (column - 4) : j + (column - 8) + 1;
        if (k < 0 || k > 4) continue;
        const double d = column < 8 ? B[k] : A[k - 1];
        sum = any ? std::fma(g[r - j], d, sum) : g[r - j] * d;
        any = true;
      }
      m[4 * column + r] = sum;
    }
  }
}

// The per-sample fourth-order step: AVX2 pairs four rounded products with four fused
// sums, AVX-512 sums eight products as a tree; y4's term fused last; limited.
inline double PairStepModel(const ZFilterPairState& p, double* h8, double x, bool avx512) {
  const double* xh = h8;
  const double* yh = h8 + 4;
  double y;
  if (!avx512) {
    const double l0 = std::fma(p.B0, x, p.B4 * xh[3]), l1 = std::fma(p.B1, xh[0], p.A1 * yh[0]),
                 l2 = std::fma(p.B2, xh[1], p.A2 * yh[1]), l3 = std::fma(p.B3, xh[2], p.A3 * yh[2]);
    y = std::fma(p.A4, yh[3], (l0 + l2) + (l1 + l3));
  } else {
    const double q[8] = {x * p.B0,     xh[0] * p.B1, xh[1] * p.B2, xh[2] * p.B3,
                         xh[3] * p.B4, yh[0] * p.A1, yh[1] * p.A2, yh[2] * p.A3};
    y = std::fma(p.A4, yh[3], ((q[0] + q[4]) + (q[2] + q[6])) + ((q[1] + q[5]) + (q[3] + q[7])));
  }
  y = LimitModel(y);
  const double next[8] = {x, xh[0], xh[1], xh[2], y, yh[0], yh[1], yh[2]};
  std::copy(next, next + 8, h8);
  return y;
}

// BiquadPairDouble at an AVX level with a current matrix: blocks of four as one product
// and eleven fused steps (x[n..n+3], x1..x4, y1..y4), a block outside the limit redone
// sample by sample; the tail sample by sample.
template <bool kAvx512>
void BiquadPairDoubleModel(ZFilterPairState* p, double* h8, double* signal, int count) {
  if (count <= 0) return;
  double m[48];
  PairMatrixModel(*p, m);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const double q[12] = {signal[i + 0], signal[i + 1], signal[i + 2], signal[i + 3], h8[0], h8[1],
                          h8[2],         h8[3],         h8[4],         h8[5],         h8[6], h8[7]};
    const int column[12] = {4, 5, 6, 7, 0, 1, 2, 3, 8, 9, 10, 11};
    double t[4];
    bool inside = true;
    for (int r = 0; r < 4; ++r) {
      t[r] = q[0] * m[4 * column[0] + r];
      for (int k = 1; k < 12; ++k) t[r] = std::fma(q[k], m[4 * column[k] + r], t[r]);
      inside = inside && std::fabs(t[r]) <= 100000.0;
    }
    if (!inside) {
      double s8[8];
      std::copy(h8, h8 + 8, s8);
      for (int k = 0; k < 4; ++k) t[k] = PairStepModel(*p, s8, q[k], kAvx512);
    }
    const double next[8] = {q[3], q[2], q[1], q[0], t[3], t[2], t[1], t[0]};
    std::copy(next, next + 8, h8);
    std::copy(t, t + 4, signal + i);
  }
  for (; i < count; ++i) signal[i] = PairStepModel(*p, h8, signal[i], kAvx512);
}

// A cascade at an AVX level: the first count - count mod 4 samples (8 or more) stage by
// stage in double, pairs through BiquadPairDoubleModel with the pair records' own
// coefficients; the rest sample by sample in groups of up to four stages (pairs by the
// per-sample step, a single stage as BiquadFloatModel).
template <bool kAvx512>
int CascadeModel(ZBiquadFilter* stages, BiquadState* h, int stageCount, const float* in, float* out, int count,
                 bool allowPairs) {
  if (count <= 0) return 0;
  if (stageCount <= 0) {
    std::copy(in, in + count, out);
    return 0;
  }
  const bool pairs = allowPairs && stages[0].PairedProcessing != 0;
  auto gather = [&](int s, double* h8) {
    const double v[8] = {h[s].x1, h[s].x2, h[s + 1].x1, h[s + 1].x2, h[s].y1, h[s].y2, h[s + 1].y1, h[s + 1].y2};
    std::copy(v, v + 8, h8);
  };
  auto scatter = [&](int s, const double* h8) {
    h[s] = BiquadState{h8[4], h8[0], h8[5], h8[1]};
    h[s + 1] = BiquadState{h8[6], h8[2], h8[7], h8[3]};
  };
  int done = 0;
  if (count >= 8) {
    done = count & ~3;
    std::vector<double> v(in, in + done);
    int s = 0;
    if (pairs) {
      for (; s + 1 < stageCount; s += 2) {
        if (!stages[s].PairState) {
          BiquadDoubleModel<kAvx512>(&stages[s], &h[s], v.data(), v.data(), done);
          BiquadDoubleModel<kAvx512>(&stages[s + 1], &h[s + 1], v.data(), v.data(), done);
          continue;
        }
        double h8[8];
        gather(s, h8);
        BiquadPairDoubleModel<kAvx512>(stages[s].PairState, h8, v.data(), done);
        scatter(s, h8);
      }
    }
    for (; s < stageCount; ++s) BiquadDoubleModel<kAvx512>(&stages[s], &h[s], v.data(), v.data(), done);
    for (int i = 0; i < done; ++i) out[i] = float(v[size_t(i)]);
  }
  const int rest = count - done;
  if (rest == 0) return 0;
  if (stageCount == 1) {
    BiquadFloatModel<kAvx512>(&stages[0], &h[0], in + done, out + done, rest);
    return 0;
  }
  for (int first = 0; first < stageCount; first += 4) {
    const int last = std::min(stageCount, first + 4);
    for (int i = done; i < count; ++i) {
      double x = double(first == 0 ? in[i] : out[i]);
      for (int s = first; s < last;) {
        if (pairs && s + 1 < last && stages[s].PairState) {
          double h8[8];
          gather(s, h8);
          x = PairStepModel(*stages[s].PairState, h8, x, kAvx512);
          scatter(s, h8);
          s += 2;
        } else {
          x = BiquadStepModel(stages[s], h[s], x);
          s += 1;
        }
      }
      out[i] = float(x);
    }
  }
  return 0;
}
