// ZSpectralTiltSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of ZSpectralTilt.h (see ZSimd.h).
// Every copy forms the W frequency ratios of a step in double lanes, rounds them to float
// and clamps them at 1 as the reference does, then runs the gain of ZSpectralTiltGain.h
// over double lanes: the SSE2 kit rounds every operation as the reference does, the AVX
// kits fuse the multiply-adds.
#include "library/kernels/ZSpectralTilt.h"
#include "library/kernels/ZSpectralTiltGain.h"

namespace ZSIMD_NAMESPACE {
namespace {

#if defined(ZSIMD_SSE2)
struct TD {
  using D = __m128d;
  using I = __m128i;
  static ZSIMD_INLINE D Set(double x) { return _mm_set1_pd(x); }
  static ZSIMD_INLINE D Sub(D a, D b) { return _mm_sub_pd(a, b); }
  static ZSIMD_INLINE D Mul(D a, D b) { return _mm_mul_pd(a, b); }
  static ZSIMD_INLINE D MulAdd(D a, D b, D c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
  static ZSIMD_INLINE D NegMulAdd(D a, D b, D c) { return _mm_sub_pd(c, _mm_mul_pd(a, b)); }
  static ZSIMD_INLINE D Select(D m, D a, D b) { return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b)); }
  static ZSIMD_INLINE D Clamp(D a, double lo, double hi) {
    return _mm_min_pd(_mm_max_pd(a, _mm_set1_pd(lo)), _mm_set1_pd(hi));
  }
  // a where a is NaN, else b; a where a is +inf, else b.
  static ZSIMD_INLINE D NaNOr(D a, D b) { return Select(_mm_cmpunord_pd(a, a), a, b); }
  static ZSIMD_INLINE D InfOr(D a, D b) { return Select(_mm_cmpeq_pd(a, _mm_set1_pd(__builtin_inf())), a, b); }
  // f = 2^e m, m in [1, 2), for positive finite normal f (the biased exponent as the low
  // bits of 2^52 gives it as a double exactly), and the table row of m's top 7 bits.
  static ZSIMD_INLINE void LogParts(D f, const zkernels_detail::ZTiltTables& T, D& e, D& m, D& inverse, D& lnC) {
    const I bits = _mm_castpd_si128(f);
    m = _mm_castsi128_pd(_mm_or_si128(_mm_and_si128(bits, _mm_set1_epi64x(0x000FFFFFFFFFFFFFll)),
                                      _mm_set1_epi64x(0x3FF0000000000000ll)));
    const I biased = _mm_or_si128(_mm_srli_epi64(bits, 52), _mm_castpd_si128(_mm_set1_pd(0x1p52)));
    e = _mm_sub_pd(_mm_castsi128_pd(biased), _mm_set1_pd(0x1p52 + 1023.0));
    const I j = _mm_and_si128(_mm_srli_epi64(bits, 45), _mm_set1_epi64x(127));
    const D row0 = _mm_load_pd(T.log[_mm_cvtsi128_si64(j)]);
    const D row1 = _mm_load_pd(T.log[_mm_cvtsi128_si64(_mm_unpackhi_epi64(j, j))]);
    inverse = _mm_unpacklo_pd(row0, row1);
    lnC = _mm_unpackhi_pd(row0, row1);
  }
  // 2^(j / 128) and 2^q for n = q 128 + j, n the integer t holds above the shifter.
  static ZSIMD_INLINE void ExpParts(D t, D shifter, const zkernels_detail::ZTiltTables& T, D& step, D& scale) {
    const I n = _mm_sub_epi64(_mm_castpd_si128(t), _mm_castpd_si128(shifter));
    const I j = _mm_and_si128(n, _mm_set1_epi64x(127));
    const double* row = T.pow2;
    step = _mm_loadh_pd(_mm_load_sd(row + _mm_cvtsi128_si64(j)), row + _mm_cvtsi128_si64(_mm_unpackhi_epi64(j, j)));
    const I biased = _mm_srli_epi64(_mm_add_epi64(n, _mm_set1_epi64x(zkernels_detail::kExponentBias)), 7);
    scale = _mm_castsi128_pd(_mm_slli_epi64(biased, 52));
  }
  static ZSIMD_INLINE D ToFloatAndBack(D a) { return _mm_cvtps_pd(_mm_cvtpd_ps(a)); }
};
#elif defined(ZSIMD_AVX2)
struct TD {
  using D = __m256d;
  using I = __m256i;
  static ZSIMD_INLINE D Set(double x) { return _mm256_set1_pd(x); }
  static ZSIMD_INLINE D Sub(D a, D b) { return _mm256_sub_pd(a, b); }
  static ZSIMD_INLINE D Mul(D a, D b) { return _mm256_mul_pd(a, b); }
  static ZSIMD_INLINE D MulAdd(D a, D b, D c) { return _mm256_fmadd_pd(a, b, c); }
  static ZSIMD_INLINE D NegMulAdd(D a, D b, D c) { return _mm256_fnmadd_pd(a, b, c); }
  static ZSIMD_INLINE D Clamp(D a, double lo, double hi) {
    return _mm256_min_pd(_mm256_max_pd(a, _mm256_set1_pd(lo)), _mm256_set1_pd(hi));
  }
  static ZSIMD_INLINE D NaNOr(D a, D b) { return _mm256_blendv_pd(b, a, _mm256_cmp_pd(a, a, _CMP_UNORD_Q)); }
  static ZSIMD_INLINE D InfOr(D a, D b) {
    return _mm256_blendv_pd(b, a, _mm256_cmp_pd(a, _mm256_set1_pd(__builtin_inf()), _CMP_EQ_OQ));
  }
  static ZSIMD_INLINE void LogParts(D f, const zkernels_detail::ZTiltTables& T, D& e, D& m, D& inverse, D& lnC) {
    const I bits = _mm256_castpd_si256(f);
    m = _mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi64x(0x000FFFFFFFFFFFFFll)),
                                            _mm256_set1_epi64x(0x3FF0000000000000ll)));
    const I biased = _mm256_or_si256(_mm256_srli_epi64(bits, 52), _mm256_castpd_si256(_mm256_set1_pd(0x1p52)));
    e = _mm256_sub_pd(_mm256_castsi256_pd(biased), _mm256_set1_pd(0x1p52 + 1023.0));
    // Row j starts 2 j doubles in.
    const I at = _mm256_and_si256(_mm256_srli_epi64(bits, 44), _mm256_set1_epi64x(254));
    inverse = _mm256_i64gather_pd(&T.log[0][0], at, 8);
    lnC = _mm256_i64gather_pd(&T.log[0][1], at, 8);
  }
  static ZSIMD_INLINE void ExpParts(D t, D shifter, const zkernels_detail::ZTiltTables& T, D& step, D& scale) {
    const I n = _mm256_sub_epi64(_mm256_castpd_si256(t), _mm256_castpd_si256(shifter));
    step = _mm256_i64gather_pd(T.pow2, _mm256_and_si256(n, _mm256_set1_epi64x(127)), 8);
    const I biased = _mm256_srli_epi64(_mm256_add_epi64(n, _mm256_set1_epi64x(zkernels_detail::kExponentBias)), 7);
    scale = _mm256_castsi256_pd(_mm256_slli_epi64(biased, 52));
  }
  static ZSIMD_INLINE D ToFloatAndBack(D a) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(a)); }
};
#else
struct TD {
  using D = __m512d;
  using I = __m512i;
  static ZSIMD_INLINE D Set(double x) { return _mm512_set1_pd(x); }
  static ZSIMD_INLINE D Sub(D a, D b) { return _mm512_sub_pd(a, b); }
  static ZSIMD_INLINE D Mul(D a, D b) { return _mm512_mul_pd(a, b); }
  static ZSIMD_INLINE D MulAdd(D a, D b, D c) { return _mm512_fmadd_pd(a, b, c); }
  static ZSIMD_INLINE D NegMulAdd(D a, D b, D c) { return _mm512_fnmadd_pd(a, b, c); }
  static ZSIMD_INLINE D Clamp(D a, double lo, double hi) {
    return _mm512_min_pd(_mm512_max_pd(a, _mm512_set1_pd(lo)), _mm512_set1_pd(hi));
  }
  static ZSIMD_INLINE D NaNOr(D a, D b) { return _mm512_mask_blend_pd(_mm512_cmp_pd_mask(a, a, _CMP_UNORD_Q), b, a); }
  static ZSIMD_INLINE D InfOr(D a, D b) {
    return _mm512_mask_blend_pd(_mm512_cmp_pd_mask(a, _mm512_set1_pd(__builtin_inf()), _CMP_EQ_OQ), b, a);
  }
  static ZSIMD_INLINE void LogParts(D f, const zkernels_detail::ZTiltTables& T, D& e, D& m, D& inverse, D& lnC) {
    const I bits = _mm512_castpd_si512(f);
    m = _mm512_castsi512_pd(_mm512_or_si512(_mm512_and_si512(bits, _mm512_set1_epi64(0x000FFFFFFFFFFFFFll)),
                                            _mm512_set1_epi64(0x3FF0000000000000ll)));
    e = _mm512_sub_pd(_mm512_cvtepi64_pd(_mm512_srli_epi64(bits, 52)), _mm512_set1_pd(1023.0));
    const I at = _mm512_and_si512(_mm512_srli_epi64(bits, 44), _mm512_set1_epi64(254));
    inverse = _mm512_i64gather_pd(at, &T.log[0][0], 8);
    lnC = _mm512_i64gather_pd(at, &T.log[0][1], 8);
  }
  static ZSIMD_INLINE void ExpParts(D t, D shifter, const zkernels_detail::ZTiltTables& T, D& step, D& scale) {
    const I n = _mm512_sub_epi64(_mm512_castpd_si512(t), _mm512_castpd_si512(shifter));
    step = _mm512_i64gather_pd(_mm512_and_si512(n, _mm512_set1_epi64(127)), T.pow2, 8);
    const I biased = _mm512_srli_epi64(_mm512_add_epi64(n, _mm512_set1_epi64(zkernels_detail::kExponentBias)), 7);
    scale = _mm512_castsi512_pd(_mm512_slli_epi64(biased, 52));
  }
  static ZSIMD_INLINE D ToFloatAndBack(D a) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(a)); }
};
#endif

} // namespace
} // namespace ZSIMD_NAMESPACE

namespace ZSIMD_NAMESPACE {
namespace {

template <bool kChecked>
ZSIMD_INLINE int TiltSteps(float* dst, const float* src, int count, float k, double scale) {
  using K = Vec;
  const K::D scaleD = K::SetD(scale);
  const TD::D kD = TD::Set(double(k));
  const zkernels_detail::ZTiltTables& tables = zkernels_detail::TiltTables();
  int i = 0;
  for (; i + K::W <= count; i += K::W) {
    const K::D lo = K::MulD(K::IotaD(double(i)), scaleD);
    const K::D hi = K::MulD(K::IotaD(double(i + K::W / 2)), scaleD);
    const K::F f = K::Max(K::ToFloat(lo, hi), K::Set(1.0f));
    const K::F gain = K::ToFloat(zkernels_detail::TiltGain<TD, kChecked>(K::LowToDouble(f), kD, tables),
                                 zkernels_detail::TiltGain<TD, kChecked>(K::HighToDouble(f), kD, tables));
    K::Store(dst + i, K::Mul(gain, K::Load(src + i)));
  }
  return i;
}

} // namespace
} // namespace ZSIMD_NAMESPACE

void ZSIMD_COPY(ApplySpectralTilt)(float* dst, const float* src, int count, double tilt, double rate) {
  using namespace ZSIMD_NAMESPACE;
  if (count <= 0) return;
  const float k = float(tilt * zkernels_detail::kTiltExponentPerDecibel);
  const double scale = rate / (40.0 * double(count));
  // Every ratio below count x scale: where that keeps |p| under 200 with a finite
  // exponent, the steps need no clamp and meet no infinity or NaN.
  const double top = double(count) * scale;
  const bool plain = __builtin_isfinite(k) && top < 1e38 &&
                     __builtin_fabs(double(k)) * __builtin_log(top > 1.0 ? top : 1.0) < 199.0;
  int i = plain ? TiltSteps<false>(dst, src, count, k, scale) : TiltSteps<true>(dst, src, count, k, scale);
  for (; i < count; ++i) dst[i] = zkernels_detail::SpectralTiltGain(double(i) * scale, k) * src[i];
}
