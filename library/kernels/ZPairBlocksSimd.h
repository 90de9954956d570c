// ZPairBlocksSimd.h
//
// The AVX levels' four-sample step of a fourth-order pair (ZBiquadKernels.h), shared by
// the pair kernel and the two-pair chain. Include after ZSimd.h in an AVX body.
//
// y[n..n+3] = x[n] V4 + x[n+1] V5 + x[n+2] V6 + x[n+3] V7 + x1 V0 + .. + x4 V3
//             + y1 V8 + .. + y4 V11: one product, then eleven fused steps in this order.
// A step with an output beyond the limit is redone sample by sample with the level's
// fourth-order step, so the limit acts as in the sequential equation.
#pragma once

#if defined(ZSIMD_SSE2)
#error "ZPairBlocksSimd.h serves the AVX levels only"
#endif

#include "library/kernels/ZBiquadStep.h"

namespace ZSIMD_NAMESPACE {
namespace {

ZSIMD_INLINE __m256d PairLane0(__m256d v) { return _mm256_permute4x64_pd(v, 0x00); }
ZSIMD_INLINE __m256d PairLane1(__m256d v) { return _mm256_permute4x64_pd(v, 0x55); }
ZSIMD_INLINE __m256d PairLane2(__m256d v) { return _mm256_permute4x64_pd(v, 0xAA); }
ZSIMD_INLINE __m256d PairLane3(__m256d v) { return _mm256_permute4x64_pd(v, 0xFF); }
ZSIMD_INLINE double PairLaneAt(__m256d v, int k) {
  alignas(32) double a[4];
  _mm256_store_pd(a, v);
  return a[k];
}

// The level's per-sample fourth-order step (tails, redone steps, a busy pair lock).
ZSIMD_INLINE double PairSampleStep(const zbiquad::PairCoefficients& c, zbiquad::PairHistory& h, double x) {
#if defined(ZSIMD_AVX2)
  return c.StepAvx2(h, x);
#else
  return c.StepAvx512(h, x);
#endif
}

// One pair's matrix, coefficients and history in registers. The matrix must be current
// (RefreshPairMatrix returned true).
class PairBlocks {
public:
  PairBlocks(const ZFilterPairState* pair, const double* h8) : c_(zbiquad::PairCoefficients::Of(*pair)) {
    for (int k = 0; k < 12; ++k) v_[k] = _mm256_load_pd(pair->Matrix + 4 * k);
    const zbiquad::PairHistory h = zbiquad::PairHistory::Of(h8);
    x1_ = _mm256_set1_pd(h.x[0]), x2_ = _mm256_set1_pd(h.x[1]), x3_ = _mm256_set1_pd(h.x[2]);
    x4_ = _mm256_set1_pd(h.x[3]);
    y_ = _mm256_set_pd(h.y[0], h.y[1], h.y[2], h.y[3]);
  }

  ZSIMD_INLINE __m256d Step(__m256d x) {
    const __m256d x0 = PairLane0(x), x1 = PairLane1(x), x2 = PairLane2(x), x3 = PairLane3(x);
    __m256d t = _mm256_mul_pd(x0, v_[4]);
    t = _mm256_fmadd_pd(x1, v_[5], t);
    t = _mm256_fmadd_pd(x2, v_[6], t);
    t = _mm256_fmadd_pd(x3, v_[7], t);
    t = _mm256_fmadd_pd(x1_, v_[0], t);
    t = _mm256_fmadd_pd(x2_, v_[1], t);
    t = _mm256_fmadd_pd(x3_, v_[2], t);
    t = _mm256_fmadd_pd(x4_, v_[3], t);
    t = _mm256_fmadd_pd(PairLane3(y_), v_[8], t);
    t = _mm256_fmadd_pd(PairLane2(y_), v_[9], t);
    t = _mm256_fmadd_pd(PairLane1(y_), v_[10], t);
    t = _mm256_fmadd_pd(PairLane0(y_), v_[11], t);
    const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), t);
    if (_mm256_movemask_pd(_mm256_cmp_pd(magnitude, _mm256_set1_pd(zbiquad::kSectionLimit), _CMP_LE_OQ)) != 0xF)
        [[unlikely]] {
      alignas(32) double xs[4], ys[4];
      _mm256_store_pd(xs, x);
      zbiquad::PairHistory s = History();
      for (int k = 0; k < 4; ++k) ys[k] = PairSampleStep(c_, s, xs[k]);
      t = _mm256_load_pd(ys);
    }
    x1_ = x3, x2_ = x2, x3_ = x1, x4_ = x0;
    y_ = t;
    return t;
  }

  zbiquad::PairHistory History() const {
    return zbiquad::PairHistory{
        {_mm256_cvtsd_f64(x1_), _mm256_cvtsd_f64(x2_), _mm256_cvtsd_f64(x3_), _mm256_cvtsd_f64(x4_)},
        {PairLaneAt(y_, 3), PairLaneAt(y_, 2), PairLaneAt(y_, 1), PairLaneAt(y_, 0)}};
  }

  const zbiquad::PairCoefficients& Coefficients() const { return c_; }

private:
  zbiquad::PairCoefficients c_;
  __m256d v_[12];
  __m256d x1_, x2_, x3_, x4_, y_;
};

} // namespace
} // namespace ZSIMD_NAMESPACE
