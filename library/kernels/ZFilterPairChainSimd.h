// ZFilterPairChainSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of ZFilterPairChain.h (see ZSimd.h).
// The AVX copies step each pair four samples at a time from its block matrix, as
// BiquadPairDouble's AVX copies do: y = columns 4..7 x inputs + columns 0..3 x last
// inputs + columns 8..11 x last outputs.
#include "library/kernels/ZBiquadStep.h"
#include "library/kernels/ZFilterPairChain.h"


using namespace zbiquad;

#if !defined(ZSIMD_SSE2)
namespace ZSIMD_NAMESPACE {
namespace {

ZSIMD_INLINE __m256d Lane0(__m256d v) { return _mm256_permute4x64_pd(v, 0x00); }
ZSIMD_INLINE __m256d Lane1(__m256d v) { return _mm256_permute4x64_pd(v, 0x55); }
ZSIMD_INLINE __m256d Lane2(__m256d v) { return _mm256_permute4x64_pd(v, 0xAA); }
ZSIMD_INLINE __m256d Lane3(__m256d v) { return _mm256_permute4x64_pd(v, 0xFF); }
ZSIMD_INLINE double LaneAt(__m256d v, int k) {
  alignas(32) double a[4];
  _mm256_store_pd(a, v);
  return a[k];
}

// One pair's matrix and history in registers.
class PairBlocks {
public:
  PairBlocks(ZFilterPairState* pair, const double* h8) : c_(PairCoefficients::Of(*pair)) {
    if (__atomic_load_n(&pair->Stale, __ATOMIC_ACQUIRE) != 0) {
      pair->Lock.Lock();
      if (__atomic_load_n(&pair->Stale, __ATOMIC_RELAXED) != 0)
        BuildBiquadPairBlockMatrixScalar(pair);
      pair->Lock.Unlock();
    }
    c_ = PairCoefficients::Of(*pair);
    for (int k = 0; k < 12; ++k) col_[k] = _mm256_load_pd(pair->Matrix + 4 * k);
    const PairHistory h = PairHistory::Of(h8);
    p1_ = _mm256_set1_pd(h.x[0]), p2_ = _mm256_set1_pd(h.x[1]), p3_ = _mm256_set1_pd(h.x[2]);
    p4_ = _mm256_set1_pd(h.x[3]);
    y_ = _mm256_set_pd(h.y[0], h.y[1], h.y[2], h.y[3]);
  }

  ZSIMD_INLINE __m256d Step(__m256d x) {
    const __m256d x0 = Lane0(x), x1 = Lane1(x), x2 = Lane2(x), x3 = Lane3(x);
    const __m256d fa = _mm256_fmadd_pd(col_[5], x1, _mm256_mul_pd(col_[4], x0));
    const __m256d fb = _mm256_fmadd_pd(col_[7], x3, _mm256_mul_pd(col_[6], x2));
    const __m256d fc = _mm256_fmadd_pd(col_[1], p2_, _mm256_mul_pd(col_[0], p1_));
    const __m256d fd = _mm256_fmadd_pd(col_[3], p4_, _mm256_mul_pd(col_[2], p3_));
    const __m256d f = _mm256_add_pd(_mm256_add_pd(fa, fb), _mm256_add_pd(fc, fd));
    const __m256d ta = _mm256_fmadd_pd(col_[8], Lane3(y_), _mm256_fmadd_pd(col_[9], Lane2(y_), f));
    const __m256d tb = _mm256_fmadd_pd(col_[11], Lane0(y_), _mm256_mul_pd(col_[10], Lane1(y_)));
    __m256d next = _mm256_add_pd(ta, tb);
    const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), next);
    if (_mm256_movemask_pd(_mm256_cmp_pd(magnitude, _mm256_set1_pd(kSectionLimit), _CMP_LE_OQ)) != 0xF)
        [[unlikely]] {
      alignas(32) double xs[4], ys[4];
      _mm256_store_pd(xs, x);
      PairHistory s = History();
      for (int k = 0; k < 4; ++k) ys[k] = c_.Step(s, xs[k]);
      next = _mm256_load_pd(ys);
    }
    p1_ = x3, p2_ = x2, p3_ = x1, p4_ = x0;
    y_ = next;
    return next;
  }

  PairHistory History() const {
    return PairHistory{{_mm256_cvtsd_f64(p1_), _mm256_cvtsd_f64(p2_), _mm256_cvtsd_f64(p3_), _mm256_cvtsd_f64(p4_)},
                       {LaneAt(y_, 3), LaneAt(y_, 2), LaneAt(y_, 1), LaneAt(y_, 0)}};
  }

private:
  PairCoefficients c_;
  __m256d col_[12];
  __m256d p1_, p2_, p3_, p4_, y_;
};

} // namespace
} // namespace ZSIMD_NAMESPACE
#endif

void ZSIMD_COPY(BiquadTwoPairsDouble)(ZFilterPairState* first, double* firstHistory8, ZFilterPairState* second,
                                      double* secondHistory8, double* signal, int count) {
  if (count <= 0) return;
#if defined(ZSIMD_SSE2)
  BiquadPairDoubleSse2(first, firstHistory8, signal, count);
  BiquadPairDoubleSse2(second, secondHistory8, signal, count);
#else
  using namespace ZSIMD_NAMESPACE;
  const int blocks = count & ~3;
  if (blocks >= 8) {
    PairBlocks a(first, firstHistory8), b(second, secondHistory8);
    // The second pair takes the first pair's block from the step before.
    __m256d pending = a.Step(_mm256_loadu_pd(signal));
    for (int i = 4; i < blocks; i += 4) {
      const __m256d next = a.Step(_mm256_loadu_pd(signal + i));
      _mm256_storeu_pd(signal + i - 4, b.Step(pending));
      pending = next;
    }
    _mm256_storeu_pd(signal + blocks - 4, b.Step(pending));
    a.History().Store(firstHistory8);
    b.History().Store(secondHistory8);
    signal += blocks;
    count -= blocks;
  }
  ZSIMD_COPY(BiquadPairDouble)(first, firstHistory8, signal, count);
  ZSIMD_COPY(BiquadPairDouble)(second, secondHistory8, signal, count);
#endif
}
