// ZVectorExpSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of ZVectorExp.h (see ZSimd.h): two
// doubles per step in the SSE2 copy, four in the AVX copies. A step with a value outside
// the series' range runs through the reference.
#include "library/kernels/ZVectorExp.h"

namespace ZSIMD_NAMESPACE {
namespace {

#if defined(ZSIMD_SSE2)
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
  static ZSIMD_INLINE bool AllInside(D v, D limit) {
    const D magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), v);
    return _mm_movemask_pd(_mm_cmple_pd(magnitude, limit)) == 3;
  }
  static ZSIMD_INLINE D PowerOfTwo(D t, D shifter) {
    const I k = _mm_sub_epi64(_mm_castpd_si128(t), _mm_castpd_si128(shifter));
    return _mm_castsi128_pd(_mm_slli_epi64(_mm_add_epi64(k, _mm_set1_epi64x(1023)), 52));
  }
};
#else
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
  static ZSIMD_INLINE D PowerOfTwo(D t, D shifter) {
    const I k = _mm256_sub_epi64(_mm256_castpd_si256(t), _mm256_castpd_si256(shifter));
    return _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_add_epi64(k, _mm256_set1_epi64x(1023)), 52));
  }
};
#endif

} // namespace
} // namespace ZSIMD_NAMESPACE

void ZSIMD_COPY(ExpInPlace)(double* x, int count) {
  using namespace ZSIMD_NAMESPACE;
  using namespace zexp;
  using K = ExpLanes;
  const K::D limit = K::Set(kLimit), log2e = K::Set(kLog2e), shifter = K::Set(kShifter), high = K::Set(kLn2High),
             low = K::Set(kLn2Low);
  int i = 0;
  for (; i + K::W <= count; i += K::W) {
    const K::D v = K::Load(x + i);
    if (!K::AllInside(v, limit)) [[unlikely]] {
      ExpInPlaceScalar(x + i, K::W);
      continue;
    }
    const K::D t = K::MulAdd(v, log2e, shifter);
    const K::D k = K::Sub(t, shifter);
    const K::D r = K::NegMulAdd(k, low, K::NegMulAdd(k, high, v));
    const K::D r2 = K::Mul(r, r);
    K::D even = K::Set(kEven[0]), odd = K::Set(kOdd[0]);
    for (int j = 1; j < 7; ++j) {
      even = K::MulAdd(even, r2, K::Set(kEven[j]));
      odd = K::MulAdd(odd, r2, K::Set(kOdd[j]));
    }
    const K::D p = K::MulAdd(odd, r, even);
    K::Store(x + i, K::Mul(p, K::PowerOfTwo(t, shifter)));
  }
  if (i < count) ExpInPlaceScalar(x + i, count - i);
}
