// ZVectorExpSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of ZVectorExp.h (see ZSimd.h): two
// doubles per step in the SSE2 copy, four in the AVX copies. A step with a value outside
// the series' range runs through the reference.
#include "library/kernels/ZVectorExp.h"

namespace ZSIMD_NAMESPACE {
namespace {

#if defined(ZSIMD_SSE2)
// Two doubles per vector. Products are rounded before they are added, as in the reference, which
// the bit-for-bit match depends on.
struct ExpLanes {
  using D = __m128d;
  using I = __m128i;
  static constexpr int W = 2;
  static ZSIMD_INLINE D Load(const double* p) { return _mm_loadu_pd(p); }
  static ZSIMD_INLINE void Store(double* p, D v) { _mm_storeu_pd(p, v); }
  static ZSIMD_INLINE D Set(double x) { return _mm_set1_pd(x); }
  static ZSIMD_INLINE D Sub(D a, D b) { return _mm_sub_pd(a, b); }
  static ZSIMD_INLINE D Mul(D a, D b) { return _mm_mul_pd(a, b); }
  static ZSIMD_INLINE D MulAdd(D a, D b, D c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
  static ZSIMD_INLINE D NegMulAdd(D a, D b, D c) { return _mm_sub_pd(c, _mm_mul_pd(a, b)); }
  // Clearing the sign bit gives the magnitude. NaN compares false and leaves its mask bit clear,
  // so it fails the test just as a value beyond the limit does.
  static ZSIMD_INLINE bool AllInside(D v, D limit) {
    const D magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), v);
    return _mm_movemask_pd(_mm_cmple_pd(magnitude, limit)) == 3;
  }
  // 2^(j / 64) from the table and 2^q, for n = t - shifter = 64 q + j.
  static ZSIMD_INLINE void Parts(D t, D shifter, D& step, D& scale) {
    // Near the shifter, consecutive doubles are 1 apart, so the difference of the bit patterns is
    // n itself as an integer.
    const I n = _mm_sub_epi64(_mm_castpd_si128(t), _mm_castpd_si128(shifter));
    const I j = _mm_and_si128(n, _mm_set1_epi64x(zexp::kSteps - 1));
    const double* row = zexp::kPow2Steps;
    step = _mm_loadh_pd(_mm_load_sd(row + _mm_cvtsi128_si64(j)), row + _mm_cvtsi128_si64(_mm_unpackhi_epi64(j, j)));
    // With the bias added, the shift is a floor division by 64 for negative n too: n = -1 gives j
    // = 63 and (65472 - 1) >> 6 = 1022, hence 2^-1 * 2^(63/64) = 2^(-1/64).
    const I biased = _mm_srli_epi64(_mm_add_epi64(n, _mm_set1_epi64x(zexp::kStepBias)), 6);
    scale = _mm_castsi128_pd(_mm_slli_epi64(biased, 52));
  }
};
#else
// Four doubles per vector, with fused products: each MulAdd rounds once, so results can differ
// from the reference in the last bits.
struct ExpLanes {
  using D = __m256d;
  using I = __m256i;
  static constexpr int W = 4;
  static ZSIMD_INLINE D Load(const double* p) { return _mm256_loadu_pd(p); }
  static ZSIMD_INLINE void Store(double* p, D v) { _mm256_storeu_pd(p, v); }
  static ZSIMD_INLINE D Set(double x) { return _mm256_set1_pd(x); }
  static ZSIMD_INLINE D Sub(D a, D b) { return _mm256_sub_pd(a, b); }
  static ZSIMD_INLINE D Mul(D a, D b) { return _mm256_mul_pd(a, b); }
  static ZSIMD_INLINE D MulAdd(D a, D b, D c) { return _mm256_fmadd_pd(a, b, c); }
  static ZSIMD_INLINE D NegMulAdd(D a, D b, D c) { return _mm256_fnmadd_pd(a, b, c); }
  static ZSIMD_INLINE bool AllInside(D v, D limit) {
    const D magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), v);
    return _mm256_movemask_pd(_mm256_cmp_pd(magnitude, limit, _CMP_LE_OQ)) == 0xF;
  }
  static ZSIMD_INLINE void Parts(D t, D shifter, D& step, D& scale) {
    const I n = _mm256_sub_epi64(_mm256_castpd_si256(t), _mm256_castpd_si256(shifter));
    step = _mm256_i64gather_pd(zexp::kPow2Steps, _mm256_and_si256(n, _mm256_set1_epi64x(zexp::kSteps - 1)), 8);
    const I biased = _mm256_srli_epi64(_mm256_add_epi64(n, _mm256_set1_epi64x(zexp::kStepBias)), 6);
    scale = _mm256_castsi256_pd(_mm256_slli_epi64(biased, 52));
  }
};
#endif

} // namespace
} // namespace ZSIMD_NAMESPACE

// Runs pairs of vectors, then at most one single vector, then hands the rest to the reference:
// with four lanes, 15 values go as 8 + 4 + 3. A count of 0 or less enters none of the three.
void ZSIMD_COPY(ExpInPlace)(double* x, int count) {
  using namespace ZSIMD_NAMESPACE;
  using namespace zexp;
  using K = ExpLanes;
  const K::D limit = K::Set(kLimit), perLn2 = K::Set(kStepsPerLn2), shifter = K::Set(kShifter),
             high = K::Set(kStepHigh), low = K::Set(kStepLow);
  auto exp = [&](K::D v) __attribute__((always_inline)) {
    const K::D t = K::MulAdd(v, perLn2, shifter);
    const K::D n = K::Sub(t, shifter);
    // The high part goes first: its product with n is exact, and the low part then supplies the
    // bits it lacks.
    const K::D r = K::NegMulAdd(n, low, K::NegMulAdd(n, high, v));
    const K::D r2 = K::Mul(r, r);
    K::D h = K::Set(kSeries[0]);
    for (int j = 1; j < 4; ++j) h = K::MulAdd(h, r, K::Set(kSeries[j]));
    const K::D q = K::MulAdd(h, r2, r);
    K::D step, scale;
    K::Parts(t, shifter, step, scale);
    // Adding step * q to step keeps low bits of q that forming 1 + q first would round away.
    return K::Mul(K::MulAdd(step, q, step), scale);
  };
  int i = 0;
  // Two vectors a step where both are inside the series' range (two chains side by side).
  for (; i + 2 * K::W <= count; i += 2 * K::W) {
    const K::D a = K::Load(x + i), b = K::Load(x + i + K::W);
    // One value outside sends the whole step to the reference, its neighbours included; continue
    // still advances i past them.
    if (!K::AllInside(a, limit) || !K::AllInside(b, limit)) [[unlikely]] {
      ExpInPlaceScalar(x + i, 2 * K::W);
      continue;
    }
    const K::D ea = exp(a), eb = exp(b);
    K::Store(x + i, ea);
    K::Store(x + i + K::W, eb);
  }
  for (; i + K::W <= count; i += K::W) {
    const K::D v = K::Load(x + i);
    if (!K::AllInside(v, limit)) [[unlikely]] {
      ExpInPlaceScalar(x + i, K::W);
      continue;
    }
    K::Store(x + i, exp(v));
  }
  if (i < count) ExpInPlaceScalar(x + i, count - i);
}
