// ZBiquadKernelsSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the section kernels of
// ZBiquadKernels.h and the cascade kernels of ZFilterCascadeKernels.h, compiled once per
// instruction set by ZBiquadKernels_sse2.cpp, _avx2.cpp and _avx512.cpp (see ZSimd.h).
// The SSE2 copies run two samples per step; the AVX copies four per step from the block
// matrices, a float block in chunks of 256 through a double buffer. The AVX-512 copy is
// the AVX2 body compiled with its wider instruction set, except where its level rounds
// otherwise: the per-sample fourth-order step, the combine and the stage matrix.
#include "library/kernels/ZBiquadKernels.h"
#include "library/kernels/ZBiquadStep.h"
#include "library/kernels/ZFilterCascadeKernels.h"
#if !defined(ZSIMD_SSE2)
#include "library/kernels/ZPairBlocksSimd.h"
#endif

#include <cassert>
#include <cmath>
#include <cstring>

using namespace zbiquad;

namespace ZSIMD_NAMESPACE {
namespace {

#if defined(ZSIMD_SSE2)

// Two outputs per step, the second straight from the history so that the two do not wait
// for each other: y[n+1] = b0 x[n+1] + (a1 b0 + b1) x[n] + (a1 a1 + a2) y1 + (a1 b1 + b2) x1
// + a1 a2 y2 + a1 b2 x2. The feedback terms are added last, off the feed-forward work. A
// step with an output beyond the limit is redone one sample at a time.
ZSIMD_INLINE __m128d Load2(const double* p) { return _mm_loadu_pd(p); }
// Two floats move as one 8-byte unit (memcpy: the floats need not be 8-byte aligned).
ZSIMD_INLINE __m128d Load2(const float* p) {
  double pair;
  std::memcpy(&pair, p, sizeof pair);
  return _mm_cvtps_pd(_mm_castpd_ps(_mm_set_sd(pair)));
}
ZSIMD_INLINE void Store2(double* p, __m128d v) { _mm_storeu_pd(p, v); }
ZSIMD_INLINE void Store2(float* p, __m128d v) {
  const double pair = _mm_cvtsd_f64(_mm_castps_pd(_mm_cvtpd_ps(v)));
  std::memcpy(p, &pair, sizeof pair);
}

template <class T>
ZSIMD_INLINE void SectionPairs(ZBiquadFilter* stage, BiquadState* state, const T* in, T* out, int count) {
  if (count <= 0) return;
  const Coefficients c = Coefficients::Of(*stage);
  // Lane 0 computes y[n], lane 1 y[n+1]; the weights of each lane's terms:
  // x[n], x[n+1] by b0; x1, x[n] by b1, a1 b0 + b1; x2, x1 by b2, a1 b1 + b2; x2 by a1 b2;
  // y1 by a1, a1 a1 + a2; y2 by a2, a1 a2.
  const __m128d w0 = _mm_set1_pd(c.b0), w1 = _mm_set_pd(c.a1 * c.b0 + c.b1, c.b1),
                w2 = _mm_set_pd(c.a1 * c.b1 + c.b2, c.b2), w3 = _mm_set_pd(c.a1 * c.b2, 0.0),
                wy1 = _mm_set_pd(c.a1 * c.a1 + c.a2, c.a1), wy2 = _mm_set_pd(c.a1 * c.a2, c.a2);
  const __m128d limit = _mm_set1_pd(kSectionLimit), sign = _mm_set1_pd(-0.0), zero = _mm_setzero_pd();
  History h = History::Of(*state);
  __m128d p = _mm_set_pd(h.x1, h.x2);  // the previous pair of inputs: x2, x1
  __m128d y = _mm_set_pd(h.y1, h.y2);
  int i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m128d x = Load2(in + i);
    const __m128d f = _mm_add_pd(_mm_add_pd(_mm_mul_pd(w0, x), _mm_mul_pd(w1, _mm_shuffle_pd(p, x, 1))),
                                 _mm_add_pd(_mm_mul_pd(w2, p), _mm_mul_pd(w3, _mm_unpacklo_pd(zero, p))));
    __m128d next = _mm_add_pd(f, _mm_add_pd(_mm_mul_pd(wy1, _mm_unpackhi_pd(y, y)), _mm_mul_pd(wy2, _mm_unpacklo_pd(y, y))));
    if (_mm_movemask_pd(_mm_cmple_pd(_mm_andnot_pd(sign, next), limit)) != 3) [[unlikely]] {
      // The first output needs the limit: the second must follow from the limited one.
      alignas(16) double xs[2], ys[2];
      _mm_store_pd(xs, x);
      History s{_mm_cvtsd_f64(_mm_unpackhi_pd(y, y)), _mm_cvtsd_f64(_mm_unpackhi_pd(p, p)), _mm_cvtsd_f64(y),
                _mm_cvtsd_f64(p)};
      ys[0] = c.Step(s, xs[0]);
      ys[1] = c.Step(s, xs[1]);
      next = _mm_load_pd(ys);
    }
    Store2(out + i, next);
    p = x;
    y = next;
  }
  if (i > 0) {
    h = History{_mm_cvtsd_f64(_mm_unpackhi_pd(y, y)), _mm_cvtsd_f64(_mm_unpackhi_pd(p, p)), _mm_cvtsd_f64(y),
                _mm_cvtsd_f64(p)};
  }
  if (i < count) out[i] = T(c.Step(h, double(in[i])));
  h.Store(*state);
}

// SectionPairs on doubles for `N` sections at once, each on its own signal: the same
// steps in the same order for each, the recursions side by side. `count` is even.
template <int N>
ZSIMD_INLINE void SectionPairsGroup(ZBiquadFilter* const* stages, BiquadState* const* states, double* const* signals,
                                    int count) {
  __m128d w0[N], w1[N], w2[N], w3[N], wy1[N], wy2[N], p[N], y[N];
  Coefficients c[N];
  const __m128d limit = _mm_set1_pd(kSectionLimit), sign = _mm_set1_pd(-0.0), zero = _mm_setzero_pd();
  for (int k = 0; k < N; ++k) {
    c[k] = Coefficients::Of(*stages[k]);
    w0[k] = _mm_set1_pd(c[k].b0);
    w1[k] = _mm_set_pd(c[k].a1 * c[k].b0 + c[k].b1, c[k].b1);
    w2[k] = _mm_set_pd(c[k].a1 * c[k].b1 + c[k].b2, c[k].b2);
    w3[k] = _mm_set_pd(c[k].a1 * c[k].b2, 0.0);
    wy1[k] = _mm_set_pd(c[k].a1 * c[k].a1 + c[k].a2, c[k].a1);
    wy2[k] = _mm_set_pd(c[k].a1 * c[k].a2, c[k].a2);
    const History h = History::Of(*states[k]);
    p[k] = _mm_set_pd(h.x1, h.x2);
    y[k] = _mm_set_pd(h.y1, h.y2);
  }
  for (int i = 0; i + 2 <= count; i += 2)
    for (int k = 0; k < N; ++k) {
      const __m128d x = Load2(signals[k] + i);
      const __m128d f =
          _mm_add_pd(_mm_add_pd(_mm_mul_pd(w0[k], x), _mm_mul_pd(w1[k], _mm_shuffle_pd(p[k], x, 1))),
                     _mm_add_pd(_mm_mul_pd(w2[k], p[k]), _mm_mul_pd(w3[k], _mm_unpacklo_pd(zero, p[k]))));
      __m128d next = _mm_add_pd(f, _mm_add_pd(_mm_mul_pd(wy1[k], _mm_unpackhi_pd(y[k], y[k])),
                                              _mm_mul_pd(wy2[k], _mm_unpacklo_pd(y[k], y[k]))));
      if (_mm_movemask_pd(_mm_cmple_pd(_mm_andnot_pd(sign, next), limit)) != 3) [[unlikely]] {
        alignas(16) double xs[2], ys[2];
        _mm_store_pd(xs, x);
        History s{_mm_cvtsd_f64(_mm_unpackhi_pd(y[k], y[k])), _mm_cvtsd_f64(_mm_unpackhi_pd(p[k], p[k])),
                  _mm_cvtsd_f64(y[k]), _mm_cvtsd_f64(p[k])};
        ys[0] = c[k].Step(s, xs[0]);
        ys[1] = c[k].Step(s, xs[1]);
        next = _mm_load_pd(ys);
      }
      Store2(signals[k] + i, next);
      p[k] = x;
      y[k] = next;
    }
  if (count <= 0) return;
  for (int k = 0; k < N; ++k)
    History{_mm_cvtsd_f64(_mm_unpackhi_pd(y[k], y[k])), _mm_cvtsd_f64(_mm_unpackhi_pd(p[k], p[k])),
            _mm_cvtsd_f64(y[k]), _mm_cvtsd_f64(p[k])}
        .Store(*states[k]);
}

#else

ZSIMD_INLINE __m256d Broadcast0(__m256d v) { return _mm256_permute4x64_pd(v, 0x00); }
ZSIMD_INLINE __m256d Broadcast1(__m256d v) { return _mm256_permute4x64_pd(v, 0x55); }
ZSIMD_INLINE __m256d Broadcast2(__m256d v) { return _mm256_permute4x64_pd(v, 0xAA); }
ZSIMD_INLINE __m256d Broadcast3(__m256d v) { return _mm256_permute4x64_pd(v, 0xFF); }
ZSIMD_INLINE double Lane(__m256d v, int k) {
  alignas(32) double a[4];
  _mm256_store_pd(a, v);
  return a[k];
}
// All four lanes within +-limit (false for NaN).
ZSIMD_INLINE bool InsideLimit4(__m256d y) {
  const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), y);
  return _mm256_movemask_pd(_mm256_cmp_pd(magnitude, _mm256_set1_pd(kSectionLimit), _CMP_LE_OQ)) == 0xF;
}

constexpr int kSectionChunk = 256;

ZSIMD_INLINE void RefreshStageMatrix(ZBiquadFilter* stage) {
  if (__atomic_load_n(&stage->Changed, __ATOMIC_ACQUIRE) != 0 ||
      __atomic_load_n(&stage->BlockMatrices, __ATOMIC_ACQUIRE) == nullptr)
    g_BuildBiquadBlockMatrix(stage);
}

// Four outputs per step from the stage's current block matrix: the feed-forward sums
// u[n..n+3] first (b0 x, then b1 and b2 fused in), then t = u0 M0 + u1 M1 + u2 M2 + u3 M3
// + y2 A + y1 B, one product and five fused steps in this order. n is a multiple of 4;
// `out` may be `in`. A block with an output beyond the limit is redone one sample at a
// time, so the limit acts exactly as in the sequential equation.
ZSIMD_INLINE void SectionBlocks(const ZBiquadFilter* stage, const Coefficients& c, History& h, const double* in,
                                double* out, int n) {
  const double* m = stage->BlockMatrices;
  const __m256d ma = _mm256_load_pd(m), mb = _mm256_load_pd(m + 4), m0 = _mm256_load_pd(m + 8),
                m1 = _mm256_load_pd(m + 12), m2 = _mm256_load_pd(m + 16), m3 = _mm256_load_pd(m + 20);
  const __m256d b0 = _mm256_set1_pd(c.b0), b1 = _mm256_set1_pd(c.b1), b2 = _mm256_set1_pd(c.b2);
  __m256d prev = _mm256_set_pd(h.x1, h.x2, 0.0, 0.0);  // lane 3: x[n-1], lane 2: x[n-2]
  __m256d y = _mm256_set_pd(h.y1, h.y2, 0.0, 0.0);
  for (int i = 0; i < n; i += 4) {
    const __m256d x = _mm256_loadu_pd(in + i);
    const __m256d xm2 = _mm256_permute2f128_pd(prev, x, 0x21);  // x[n-2] .. x[n+1]
    const __m256d xm1 = _mm256_shuffle_pd(xm2, x, 5);           // x[n-1] .. x[n+2]
    const __m256d u = _mm256_fmadd_pd(b2, xm2, _mm256_fmadd_pd(b1, xm1, _mm256_mul_pd(b0, x)));
    __m256d t = _mm256_mul_pd(Broadcast0(u), m0);
    t = _mm256_fmadd_pd(Broadcast1(u), m1, t);
    t = _mm256_fmadd_pd(Broadcast2(u), m2, t);
    t = _mm256_fmadd_pd(Broadcast3(u), m3, t);
    t = _mm256_fmadd_pd(Broadcast2(y), ma, t);
    t = _mm256_fmadd_pd(Broadcast3(y), mb, t);
    if (!InsideLimit4(t)) [[unlikely]] {
      alignas(32) double xs[4], ys[4];
      _mm256_store_pd(xs, x);
      History s{Lane(y, 3), Lane(prev, 3), Lane(y, 2), Lane(prev, 2)};
      for (int k = 0; k < 4; ++k) ys[k] = c.StepFused(s, xs[k]);
      t = _mm256_load_pd(ys);
    }
    _mm256_storeu_pd(out + i, t);
    prev = x;
    y = t;
  }
  if (n > 0) h = History{Lane(y, 3), Lane(prev, 3), Lane(y, 2), Lane(prev, 2)};
}

// SectionBlocks for `N` sections at once, each on its own signal in place: the same steps
// in the same order for each, the recursions side by side. `n` is a multiple of 4; each
// stage's matrix is current.
template <int N>
ZSIMD_INLINE void SectionBlocksGroup(ZBiquadFilter* const* stages, BiquadState* const* states, double* const* signals,
                                     int n) {
  // Only the histories stay in registers; the matrices are read as operands.
  const double* m[N];
  alignas(32) double b[N][12];
  Coefficients c[N];
  __m256d prev[N], y[N];
#pragma GCC unroll 4
  for (int k = 0; k < N; ++k) {
    m[k] = stages[k]->BlockMatrices;
    c[k] = Coefficients::Of(*stages[k]);
    _mm256_store_pd(b[k], _mm256_set1_pd(c[k].b0));
    _mm256_store_pd(b[k] + 4, _mm256_set1_pd(c[k].b1));
    _mm256_store_pd(b[k] + 8, _mm256_set1_pd(c[k].b2));
    const History h = History::Of(*states[k]);
    prev[k] = _mm256_set_pd(h.x1, h.x2, 0.0, 0.0);
    y[k] = _mm256_set_pd(h.y1, h.y2, 0.0, 0.0);
  }
  for (int i = 0; i < n; i += 4) {
#pragma GCC unroll 4
    for (int k = 0; k < N; ++k) {
      double* io = signals[k] + i;
      const double* mk = m[k];
      const __m256d x = _mm256_loadu_pd(io);
      const __m256d xm2 = _mm256_permute2f128_pd(prev[k], x, 0x21);
      const __m256d xm1 = _mm256_shuffle_pd(xm2, x, 5);
      const __m256d u = _mm256_fmadd_pd(_mm256_load_pd(b[k] + 8), xm2,
                                        _mm256_fmadd_pd(_mm256_load_pd(b[k] + 4), xm1, _mm256_mul_pd(_mm256_load_pd(b[k]), x)));
      __m256d t = _mm256_mul_pd(Broadcast0(u), _mm256_load_pd(mk + 8));
      t = _mm256_fmadd_pd(Broadcast1(u), _mm256_load_pd(mk + 12), t);
      t = _mm256_fmadd_pd(Broadcast2(u), _mm256_load_pd(mk + 16), t);
      t = _mm256_fmadd_pd(Broadcast3(u), _mm256_load_pd(mk + 20), t);
      t = _mm256_fmadd_pd(Broadcast2(y[k]), _mm256_load_pd(mk), t);
      t = _mm256_fmadd_pd(Broadcast3(y[k]), _mm256_load_pd(mk + 4), t);
      if (!InsideLimit4(t)) [[unlikely]] {
        alignas(32) double xs[4], ys[4];
        _mm256_store_pd(xs, x);
        History s{Lane(y[k], 3), Lane(prev[k], 3), Lane(y[k], 2), Lane(prev[k], 2)};
        for (int j = 0; j < 4; ++j) ys[j] = c[k].StepFused(s, xs[j]);
        t = _mm256_load_pd(ys);
      }
      _mm256_storeu_pd(io, t);
      prev[k] = x;
      y[k] = t;
    }
  }
  if (n <= 0) return;
  for (int k = 0; k < N; ++k) History{Lane(y[k], 3), Lane(prev[k], 3), Lane(y[k], 2), Lane(prev[k], 2)}.Store(*states[k]);
}

#endif

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

// The copy's own entry points; its cascade reaches them (and they the matrix builders)
// through their kernel pointers, resolved at the same level.
void ZSIMD_COPY(BiquadFloat)(ZBiquadFilter* stage, BiquadState* state, const float* in, float* out, int count) {
#if defined(ZSIMD_SSE2)
  SectionPairs(stage, state, in, out, count);
#else
  if (count <= 0) return;
  const Coefficients c = Coefficients::Of(*stage);
  History h = History::Of(*state);
  int i = 0;
  if (count >= 8) {
    // Chunks of up to 256 widened into a double buffer, the history carried across them.
    RefreshStageMatrix(stage);
    const int m = count & ~3;
    alignas(32) double chunk[kSectionChunk];
    while (i < m) {
      const int n = m - i < kSectionChunk ? m - i : kSectionChunk;
      for (int k = 0; k < n; k += 4) _mm256_store_pd(chunk + k, _mm256_cvtps_pd(_mm_loadu_ps(in + i + k)));
      SectionBlocks(stage, c, h, chunk, chunk, n);
      for (int k = 0; k < n; k += 4) _mm_storeu_ps(out + i + k, _mm256_cvtpd_ps(_mm256_load_pd(chunk + k)));
      i += n;
    }
  }
  for (; i < count; ++i) out[i] = float(c.StepFused(h, double(in[i])));
  h.Store(*state);
#endif
}

void ZSIMD_COPY(BiquadDouble)(ZBiquadFilter* stage, BiquadState* state, const double* in, double* out, int count) {
  assert(count >= 0 && "a negative count is outside the double section's contract");
#if defined(ZSIMD_SSE2)
  SectionPairs(stage, state, in, out, count);
#else
  // A stale matrix is refreshed whatever the count (also 0), so the next block finds it
  // current. The history before in[0] comes from the state: in[-2] and in[-1] are neither
  // read nor written.
  RefreshStageMatrix(stage);
  if (count <= 0) return;
  const Coefficients c = Coefficients::Of(*stage);
  History h = History::Of(*state);
  const int blocks = count & ~3;
  if (blocks > 0) SectionBlocks(stage, c, h, in, out, blocks);
  for (int i = blocks; i < count; ++i) out[i] = c.StepFused(h, in[i]);
  h.Store(*state);
#endif
}

void ZSIMD_COPY(BiquadPairDouble)(ZFilterPairState* pair, double* history8, double* signal, int count) {
#if defined(ZSIMD_SSE2)
  if (count <= 0) return;
  const PairCoefficients c = PairCoefficients::Of(*pair);
  PairHistory h = PairHistory::Of(history8);
  for (int i = 0; i < count; ++i) signal[i] = c.Step(h, signal[i]);
  h.Store(history8);
#else
  // A stale matrix is refreshed even for no samples, so the next block finds it current.
  // While another channel holds the pair's lock for its rebuild this one does not wait:
  // it filters from the coefficients, sample by sample.
  const bool current = RefreshPairMatrix(pair, g_BuildBiquadPairBlockMatrix.Get());
  if (count <= 0) return;
  const PairCoefficients c = PairCoefficients::Of(*pair);
  PairHistory h = PairHistory::Of(history8);
  int i = 0;
  const int blocks = count & ~3;
  if (current && blocks > 0) {
    PairBlocks b(pair, history8);
    for (; i < blocks; i += 4) _mm256_storeu_pd(signal + i, b.Step(_mm256_loadu_pd(signal + i)));
    h = b.History();
  }
  for (; i < count; ++i) signal[i] = PairSampleStep(c, h, signal[i]);
  h.Store(history8);
#endif
}

#if !defined(ZSIMD_SSE2)

// The AVX copies of the small filter kernels. Both levels run the soft-feedback section
// and the one-pole recursion alike; the combine and the stage matrix round where their
// level's design fuses (AVX2: f = b (3 s + b) + s s fused twice; AVX-512: only e fused).

int ZSIMD_COPY(BiquadFloatSaturated)(const ZBiquadFilter* stage, BiquadState* state, const float* in, float* out,
                                     int count, double amount) {
  if (count <= 0) return count;
  const Coefficients c = Coefficients::Of(*stage);
  History h = History::Of(*state);
  for (int i = 0; i < count; ++i) {
    const double x = double(in[i]);
    const double s = (h.y1 * c.a1 + h.y2 * c.a2) + (h.x1 * c.b1 + h.x2 * c.b2);
    const double y = LimitSection(std::fma(c.b0, x, s));
    out[i] = float(y);
    const double m = -y > y ? -y : y;
    double clipped;
    if (m < 2.65) {
      const double m2 = m * m;
      double q = std::fma(-0.07531478194505326, m, 0.3059115174837643);
      q = std::fma(0.006991251452063807, m2, q);
      double r = std::fma(-0.5168815521901706, m, 0.04239076087833382);
      r = std::fma(m2, q, r);
      clipped = std::fma(m2, r, 0.9987566805102688 * m);
    } else {
      clipped = std::fma(0.016643047382363805, m, 0.9461024711289657);
    }
    if (y < 0.0) clipped = -clipped;
    h.y2 = h.y1;
    h.x2 = h.x1;
    h.y1 = std::fma(amount, clipped - y, y);
    h.x1 = x;
  }
  h.Store(*state);
  return count;
}

double ZSIMD_COPY(OnePoleFloat)(float* out, const float* in, int count, double a, double b, double y) {
  const double b2 = b * b, b3 = b2 * b, b4 = b3 * b;
  const __m256d k0 = _mm256_set_pd(b3 * a, b2 * a, b * a, a), k1 = _mm256_set_pd(b2 * a, b * a, a, 0.0),
                k2 = _mm256_set_pd(b * a, a, 0.0, 0.0), k3 = _mm256_set_pd(a, 0.0, 0.0, 0.0),
                ky = _mm256_set_pd(b4, b3, b2, b);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m256d x = _mm256_cvtps_pd(_mm_loadu_ps(in + i));
    __m256d t = _mm256_mul_pd(Broadcast0(x), k0);
    t = _mm256_fmadd_pd(Broadcast1(x), k1, t);
    t = _mm256_fmadd_pd(Broadcast2(x), k2, t);
    t = _mm256_fmadd_pd(Broadcast3(x), k3, t);
    t = _mm256_fmadd_pd(_mm256_set1_pd(y), ky, t);
    _mm_storeu_ps(out + i, _mm256_cvtpd_ps(t));
    y = Lane(t, 3);
  }
  if (i + 2 <= count) {
    const double x0 = double(in[i]), x1 = double(in[i + 1]);
    const double t0 = std::fma(y, b, std::fma(x1, 0.0, x0 * a));  // the pair's lane 0 weighs x1 by 0
    y = std::fma(y, b2, std::fma(x1, a, x0 * (b * a)));
    out[i] = float(t0);
    out[i + 1] = float(y);
    i += 2;
  }
  if (i < count) {
    y = std::fma(a, double(in[i]), b * y);
    out[i] = float(y);
  }
  return y;
}

ZFilterPairState* ZSIMD_COPY(CombineBiquadPair)(ZFilterPairState* pair, const ZBiquadFilter* first,
                                                const ZBiquadFilter* second) {
  const double b0 = first->B0, a1 = first->C1, b1 = first->B1, a2 = first->C2, b2 = first->B2;
  const double c0 = second->B0, e1 = second->C1, c1 = second->B1, e2 = second->C2, c2 = second->B2;
  pair->B0 = c0 * b0;
  pair->B1 = std::fma(c1, b0, c0 * b1);
#if defined(ZSIMD_AVX2)
  pair->B2 = std::fma(c2, b0, std::fma(c1, b1, c0 * b2));
  pair->B3 = std::fma(c2, b1, c1 * b2);
#else
  pair->B2 = std::fma(b0, c2, std::fma(c0, b2, c1 * b1));
  pair->B3 = std::fma(c1, b2, c2 * b1);
#endif
  pair->B4 = c2 * b2;
  pair->A1 = e1 + a1;
  pair->A2 = std::fma(-e1, a1, e2 + a2);
  pair->A3 = std::fma(-e1, a2, -(e2 * a1));
  pair->A4 = e2 * -a2;
  __atomic_store_n(&pair->Stale, uint8_t(1), __ATOMIC_RELEASE);
  return pair;
}

void ZSIMD_COPY(BuildBiquadBlockMatrix)(ZBiquadFilter* stage) {
  const double a = stage->C1, b = stage->C2;
  const double s = a * a, d = b + s, e = std::fma(s, a, 2.0 * (a * b));
#if defined(ZSIMD_AVX2)
  const double f = std::fma(b, std::fma(3.0, s, b), s * s);
#else
  const double f = b * (3.0 * s + b) + s * s;
#endif
  double* m = stage->MatrixRoom();
  _mm256_store_pd(m, _mm256_set_pd(e * b, d * b, a * b, b));
  _mm256_store_pd(m + 4, _mm256_set_pd(f, e, d, a));
  _mm256_store_pd(m + 8, _mm256_set_pd(e, d, a, 1.0));
  _mm256_store_pd(m + 12, _mm256_set_pd(d, a, 1.0, 0.0));
  _mm256_store_pd(m + 16, _mm256_set_pd(a, 1.0, 0.0, 0.0));
  _mm256_store_pd(m + 20, _mm256_set_pd(1.0, 0.0, 0.0, 0.0));
  // Filled first, published last: a channel that sees the flag clear reads a whole matrix.
  __atomic_store_n(&stage->BlockMatrices, m, __ATOMIC_RELEASE);
  __atomic_store_n(&stage->Changed, uint8_t(0), __ATOMIC_RELEASE);
}

void ZSIMD_COPY(BuildBiquadPairBlockMatrix)(ZFilterPairState* pair) {
  // g: the feedback part's impulse response. A value enters y[n+j] directly with weight
  // d[j]; y[n+r] is then the sum over j <= r of g[r-j] d[j], chained in fused steps.
  const double B[5] = {pair->B0, pair->B1, pair->B2, pair->B3, pair->B4};
  const double A[4] = {pair->A1, pair->A2, pair->A3, pair->A4};
  double g[4];
  g[0] = 1.0;
  g[1] = A[0];
  g[2] = std::fma(A[0], g[1], A[1]);
  g[3] = std::fma(A[0], g[2], std::fma(A[1], g[1], A[2]));
  double* m = pair->MatrixArea;
  for (int column = 0; column < 12; ++column) {
    double direct[4];
    bool present[4];
    for (int j = 0; j < 4; ++j) {
      int k;  // the coefficient index linking the unit value to y[n+j], out of range for none
      if (column < 4) k = j + column + 1;            // x[n-1-column] through B
      else if (column < 8) k = j - (column - 4);     // x[n+column-4] through B
      else k = j + (column - 8) + 1;                 // y[n-1-(column-8)] through A
      present[j] = k >= 0 && k <= 4;
      direct[j] = !present[j] ? 0.0 : column < 8 ? B[k] : A[k - 1];
    }
    alignas(32) double rows[4];
    for (int r = 0; r < 4; ++r) {
      // Structural zeros stay exact zeros whatever the coefficients hold.
      double sum = 0.0;
      bool any = false;
      for (int j = 0; j <= r; ++j) {
        if (!present[j]) continue;
        sum = any ? std::fma(g[r - j], direct[j], sum) : g[r - j] * direct[j];
        any = true;
      }
      rows[r] = sum;
    }
    _mm256_store_pd(m + 4 * column, _mm256_load_pd(rows));
  }
  __atomic_store_n(&pair->Matrix, m, __ATOMIC_RELEASE);
  __atomic_store_n(&pair->Stale, uint8_t(0), __ATOMIC_RELEASE);
}

#endif

namespace ZSIMD_NAMESPACE {
namespace {

constexpr int kChunk = 256;

// One unit of the per-sample path: a lone stage or a pair, its coefficients and history
// in registers for the length of the call.
struct Unit {
  bool pair;
  Coefficients c;
  History h;
  PairCoefficients pc;
  PairHistory ph;
#if defined(ZSIMD_SSE2)
  double Step(double x) { return pair ? pc.Step(ph, x) : c.Step(h, x); }
#else
  double Step(double x) { return pair ? PairSampleStep(pc, ph, x) : c.StepFused(h, x); }
#endif
};

// Up to four stages side by side, sample by sample, the intermediate values in double.
template <class StageAt, class HistoryAt>
void SampleGroup(StageAt stage, HistoryAt history, int first, int stages, bool pairs, const float* in, float* out,
                 int count) {
  Unit units[4];
  int unitCount = 0;
  for (int s = first; s < first + stages;) {
    Unit& u = units[unitCount++];
    // A pair without a state made at set-up runs as two lone stages.
    ZFilterPairState* pair = pairs && s + 1 < first + stages ? stage(s).GetBlockMatrices(&stage(s + 1)) : nullptr;
    u.pair = pair != nullptr;
    if (u.pair) {
      BiquadState& ha = history(s);
      BiquadState& hb = history(s + 1);
      u.pc = PairCoefficients::Of(*pair);
      u.ph = PairHistory{{ha.x1, ha.x2, hb.x1, hb.x2}, {ha.y1, ha.y2, hb.y1, hb.y2}};
      s += 2;
    } else {
      u.c = Coefficients::Of(stage(s));
      u.h = History::Of(history(s));
      s += 1;
    }
  }
  for (int i = 0; i < count; ++i) {
    double v = double(in[i]);
    for (int k = 0; k < unitCount; ++k) v = units[k].Step(v);
    out[i] = float(v);
  }
  for (int s = first, k = 0; k < unitCount; ++k) {
    const Unit& u = units[k];
    if (u.pair) {
      BiquadState& ha = history(s);
      BiquadState& hb = history(s + 1);
      ha.x1 = u.ph.x[0], ha.x2 = u.ph.x[1], hb.x1 = u.ph.x[2], hb.x2 = u.ph.x[3];
      ha.y1 = u.ph.y[0], ha.y2 = u.ph.y[1], hb.y1 = u.ph.y[2], hb.y2 = u.ph.y[3];
      s += 2;
    } else {
      u.h.Store(history(s));
      s += 1;
    }
  }
}

template <class StageAt, class HistoryAt>
void CascadeSamples(StageAt stage, HistoryAt history, int stageCount, const float* in, float* out, int count,
                    bool pairs) {
  if (count <= 0 || stageCount <= 0) return;
  if (stageCount == 1) {
    g_BiquadFloat(&stage(0), &history(0), in, out, count);
    return;
  }
  for (int s = 0; s < stageCount; s += 4) {
    const int n = stageCount - s < 4 ? stageCount - s : 4;
    SampleGroup(stage, history, s, n, pairs, s == 0 ? in : out, out, count);
  }
}

template <class StageAt, class HistoryAt>
void Cascade(StageAt stage, HistoryAt history, int stageCount, const float* in, float* out, int count,
             bool allowPairs) {
  if (count <= 0) return;
  if (stageCount <= 0) {
    if (in != out) std::memmove(out, in, size_t(count) * sizeof(float));
    return;
  }
  const bool pairs = allowPairs && stage(0).PairedProcessing != 0;
  int done = 0;
  if (count >= 8) {
    const int m = count & ~3;
    alignas(32) double chunk[kChunk];
    for (; done < m;) {
      const int n = m - done < kChunk ? m - done : kChunk;
      for (int i = 0; i < n; ++i) chunk[i] = double(in[done + i]);
      int s = 0;
      if (pairs) {
        for (; s + 1 < stageCount; s += 2) {
          BiquadState& ha = history(s);
          BiquadState& hb = history(s + 1);
          ZFilterPairState* pair = stage(s).GetBlockMatrices(&stage(s + 1));
          if (!pair) {
            // Not reserved at set-up: the two stages one after the other (no allocation here).
            g_BiquadDouble(&stage(s), &ha, chunk, chunk, n);
            g_BiquadDouble(&stage(s + 1), &hb, chunk, chunk, n);
            continue;
          }
          double h8[8] = {ha.x1, ha.x2, hb.x1, hb.x2, ha.y1, ha.y2, hb.y1, hb.y2};
          g_BiquadPairDouble(pair, h8, chunk, n);
          ha.x1 = h8[0], ha.x2 = h8[1], hb.x1 = h8[2], hb.x2 = h8[3];
          ha.y1 = h8[4], ha.y2 = h8[5], hb.y1 = h8[6], hb.y2 = h8[7];
        }
      }
      for (; s < stageCount; ++s) g_BiquadDouble(&stage(s), &history(s), chunk, chunk, n);
      for (int i = 0; i < n; ++i) out[done + i] = float(chunk[i]);
      done += n;
    }
  }
  if (done < count) CascadeSamples(stage, history, stageCount, in + done, out + done, count - done, pairs);
}

// Up to four lone sections side by side, each on its own double signal of `n` samples (a
// multiple of 4), as g_BiquadDouble runs each.
void SectionGroup(ZBiquadFilter* const* stages, BiquadState* const* states, double* const* signals, int chains, int n) {
#if defined(ZSIMD_SSE2)
  switch (chains) {
    case 1: SectionPairsGroup<1>(stages, states, signals, n); break;
    case 2: SectionPairsGroup<2>(stages, states, signals, n); break;
    case 3: SectionPairsGroup<3>(stages, states, signals, n); break;
    default: SectionPairsGroup<4>(stages, states, signals, n); break;
  }
#else
  for (int k = 0; k < chains; ++k) RefreshStageMatrix(stages[k]);
  switch (chains) {
    case 1: SectionBlocksGroup<1>(stages, states, signals, n); break;
    case 2: SectionBlocksGroup<2>(stages, states, signals, n); break;
    case 3: SectionBlocksGroup<3>(stages, states, signals, n); break;
    default: SectionBlocksGroup<4>(stages, states, signals, n); break;
  }
#endif
}

constexpr int kGroupWidth = 4;

// Cascade for up to four chains of equal length in lone stages, their sections side by
// side; chain k's stage s is stages[k][s]. Every input stretch is read before any output
// of it is written.
void CascadeGroup(ZBiquadFilter* const* const* stages, BiquadState* const* const* histories, int stageCount,
                  int chains, const float* const* ins, float* const* outs, int count) {
  alignas(32) double chunk[kGroupWidth][kChunk];
  double* signals[kGroupWidth];
  ZBiquadFilter* stage[kGroupWidth];
  BiquadState* history[kGroupWidth];
  for (int k = 0; k < chains; ++k) signals[k] = chunk[k];
  const int m = count & ~3;
  int done = 0;
  for (; done < m;) {
    const int n = m - done < kChunk ? m - done : kChunk;
    for (int k = 0; k < chains; ++k)
      for (int i = 0; i < n; ++i) chunk[k][i] = double(ins[k][done + i]);
    for (int s = 0; s < stageCount; ++s) {
      for (int k = 0; k < chains; ++k) {
        stage[k] = stages[k][s];
        history[k] = histories[k][s];
      }
      SectionGroup(stage, history, signals, chains, n);
    }
    for (int k = 0; k < chains; ++k)
      for (int i = 0; i < n; ++i) outs[k][done + i] = float(chunk[k][i]);
    done += n;
  }
  if (done < count)
    for (int k = 0; k < chains; ++k) {
      ZBiquadFilter* const* sk = stages[k];
      BiquadState* const* hk = histories[k];
      CascadeSamples([sk](int s) -> ZBiquadFilter& { return *sk[s]; }, [hk](int s) -> BiquadState& { return *hk[s]; },
                     stageCount, ins[k] + done, outs[k] + done, count - done, false);
    }
}

} // namespace
} // namespace ZSIMD_NAMESPACE

int ZSIMD_COPY(ProcessFilterCascadeGroup)(ZBiquadFilter* const* const* stages, BiquadState* const* const* histories,
                                          const int* stageCounts, int chains, const float* const* ins,
                                          float* const* outs, int count, bool allowPairs) {
  if (count <= 0) return 0;
  // Side by side only where every chain runs its stages alone over chunks; the others,
  // and shorter blocks, one after the other as alone.
  bool together = count >= 8 && chains >= 2;
  for (int k = 0; k < chains && together; ++k)
    together = stageCounts[k] == stageCounts[0] && stageCounts[k] >= 1 &&
               !(allowPairs && stages[k][0]->PairedProcessing != 0);
  if (!together) {
    for (int k = 0; k < chains; ++k) {
      ZBiquadFilter* const* sk = stages[k];
      BiquadState* const* hk = histories[k];
      Cascade([sk](int s) -> ZBiquadFilter& { return *sk[s]; }, [hk](int s) -> BiquadState& { return *hk[s]; },
              stageCounts[k], ins[k], outs[k], count, allowPairs);
    }
    return 0;
  }
  for (int k = 0; k < chains; k += kGroupWidth) {
    const int n = chains - k < kGroupWidth ? chains - k : kGroupWidth;
    CascadeGroup(stages + k, histories + k, stageCounts[0], n, ins + k, outs + k, count);
  }
  return 0;
}

int ZSIMD_COPY(ProcessFilterCascade)(ZBiquadFilter* stages, BiquadState* histories, int stageCount, const float* in,
                                     float* out, int count, bool allowPairs) {
  Cascade([stages](int s) -> ZBiquadFilter& { return stages[s]; },
          [histories](int s) -> BiquadState& { return histories[s]; }, stageCount, in, out, count, allowPairs);
  return 0;
}

int ZSIMD_COPY(ProcessFilterCascadeIndirect)(ZBiquadFilter** stages, BiquadState** histories, int stageCount,
                                             const float* in, float* out, int count, bool allowPairs) {
  Cascade([stages](int s) -> ZBiquadFilter& { return *stages[s]; },
          [histories](int s) -> BiquadState& { return *histories[s]; }, stageCount, in, out, count, allowPairs);
  return 0;
}
