// ZSpectralTiltSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of ZSpectralTilt.h (see ZSimd.h).
// Every copy forms the W frequency ratios of a step in double lanes, rounds them to float
// and clamps them at 1 as the reference does. The SSE2 copy then takes ln and exp per
// lane from the library (the reference's own calls); the AVX copies evaluate them in
// double lanes:
//   ln f = e ln 2 + ln m with f = 2^e m, m in [sqrt(1/2), sqrt(2)), and
//   ln m = 2 atanh(s), s = (m - 1) / (m + 1), by its series to s^17 (|s| < 0.172, so the
//   first term left out is below 2^-52 of the sum);
//   exp p = 2^n e^r with r = p - n ln 2 (ln 2 in two parts), e^r by the series to r^13
//   that ZVectorExp.h uses; p is clamped to +-200 first, which still gives the float
//   infinity and zero, and NaN is passed through.
#include "library/kernels/ZSpectralTilt.h"
#include "library/kernels/ZVectorExp.h"

namespace ZSIMD_NAMESPACE {
namespace {

#if !defined(ZSIMD_SSE2)

#if defined(ZSIMD_AVX2)
// Double lanes of half a float vector.
struct TD {
  using D = __m256d;
  using I = __m256i;
  static ZSIMD_INLINE D Set(double x) { return _mm256_set1_pd(x); }
  static ZSIMD_INLINE D Add(D a, D b) { return _mm256_add_pd(a, b); }
  static ZSIMD_INLINE D Sub(D a, D b) { return _mm256_sub_pd(a, b); }
  static ZSIMD_INLINE D Mul(D a, D b) { return _mm256_mul_pd(a, b); }
  static ZSIMD_INLINE D Div(D a, D b) { return _mm256_div_pd(a, b); }
  static ZSIMD_INLINE D MulAdd(D a, D b, D c) { return _mm256_fmadd_pd(a, b, c); }
  static ZSIMD_INLINE D NegMulAdd(D a, D b, D c) { return _mm256_fnmadd_pd(a, b, c); }
  static ZSIMD_INLINE D Clamp(D a, double lo, double hi) {
    return _mm256_min_pd(_mm256_max_pd(a, _mm256_set1_pd(lo)), _mm256_set1_pd(hi));
  }
  // a where a is NaN, else b.
  static ZSIMD_INLINE D NaNOr(D a, D b) { return _mm256_blendv_pd(b, a, _mm256_cmp_pd(a, a, _CMP_UNORD_Q)); }
  // +inf where a is +inf, else b.
  static ZSIMD_INLINE D InfOr(D a, D b) {
    return _mm256_blendv_pd(b, a, _mm256_cmp_pd(a, _mm256_set1_pd(__builtin_inf()), _CMP_EQ_OQ));
  }
  // a = 2^e m with m in [sqrt(1/2), sqrt(2)), for positive finite normal a.
  static ZSIMD_INLINE void Split(D a, D& e, D& m) {
    const I bits = _mm256_castpd_si256(a);
    const I mantissa = _mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi64x(0x000FFFFFFFFFFFFFll)),
                                       _mm256_set1_epi64x(0x3FF0000000000000ll));
    // The biased exponent as the low bits of 2^52 gives it as a double exactly.
    const I biased = _mm256_or_si256(_mm256_srli_epi64(bits, 52), _mm256_castpd_si256(_mm256_set1_pd(0x1p52)));
    D x = _mm256_castsi256_pd(mantissa);
    D k = _mm256_sub_pd(_mm256_castsi256_pd(biased), _mm256_set1_pd(0x1p52 + 1023.0));
    const D high = _mm256_cmp_pd(x, _mm256_set1_pd(1.4142135623730951), _CMP_GE_OQ);
    x = _mm256_blendv_pd(x, _mm256_mul_pd(x, _mm256_set1_pd(0.5)), high);
    k = _mm256_add_pd(k, _mm256_and_pd(high, _mm256_set1_pd(1.0)));
    e = k, m = x;
  }
  static ZSIMD_INLINE D PowerOfTwo(D t, D shifter) {
    const I k = _mm256_sub_epi64(_mm256_castpd_si256(t), _mm256_castpd_si256(shifter));
    return _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_add_epi64(k, _mm256_set1_epi64x(1023)), 52));
  }
  static ZSIMD_INLINE D ToFloatAndBack(D a) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(a)); }
};
#else
struct TD {
  using D = __m512d;
  using I = __m512i;
  static ZSIMD_INLINE D Set(double x) { return _mm512_set1_pd(x); }
  static ZSIMD_INLINE D Add(D a, D b) { return _mm512_add_pd(a, b); }
  static ZSIMD_INLINE D Sub(D a, D b) { return _mm512_sub_pd(a, b); }
  static ZSIMD_INLINE D Mul(D a, D b) { return _mm512_mul_pd(a, b); }
  static ZSIMD_INLINE D Div(D a, D b) { return _mm512_div_pd(a, b); }
  static ZSIMD_INLINE D MulAdd(D a, D b, D c) { return _mm512_fmadd_pd(a, b, c); }
  static ZSIMD_INLINE D NegMulAdd(D a, D b, D c) { return _mm512_fnmadd_pd(a, b, c); }
  static ZSIMD_INLINE D Clamp(D a, double lo, double hi) {
    return _mm512_min_pd(_mm512_max_pd(a, _mm512_set1_pd(lo)), _mm512_set1_pd(hi));
  }
  static ZSIMD_INLINE D NaNOr(D a, D b) { return _mm512_mask_blend_pd(_mm512_cmp_pd_mask(a, a, _CMP_UNORD_Q), b, a); }
  static ZSIMD_INLINE D InfOr(D a, D b) {
    return _mm512_mask_blend_pd(_mm512_cmp_pd_mask(a, _mm512_set1_pd(__builtin_inf()), _CMP_EQ_OQ), b, a);
  }
  static ZSIMD_INLINE void Split(D a, D& e, D& m) {
    D x = _mm512_getmant_pd(a, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_zero);
    D k = _mm512_getexp_pd(a);
    const __mmask8 high = _mm512_cmp_pd_mask(x, _mm512_set1_pd(1.4142135623730951), _CMP_GE_OQ);
    x = _mm512_mask_mul_pd(x, high, x, _mm512_set1_pd(0.5));
    k = _mm512_mask_add_pd(k, high, k, _mm512_set1_pd(1.0));
    e = k, m = x;
  }
  static ZSIMD_INLINE D PowerOfTwo(D t, D shifter) {
    const I k = _mm512_sub_epi64(_mm512_castpd_si512(t), _mm512_castpd_si512(shifter));
    return _mm512_castsi512_pd(_mm512_slli_epi64(_mm512_add_epi64(k, _mm512_set1_epi64(1023)), 52));
  }
  static ZSIMD_INLINE D ToFloatAndBack(D a) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(a)); }
};
#endif

// 2 / (2j + 1) for j = 8 .. 0: ln m = s (2 + s^2 (2/3 + s^2 (2/5 + ...))).
constexpr double kAtanhSeries[9] = {2.0 / 17, 2.0 / 15, 2.0 / 13, 2.0 / 11, 2.0 / 9, 2.0 / 7, 2.0 / 5, 2.0 / 3, 2.0};

// The gains of clamped ratios f (at least 1) for the float-rounded exponent k.
ZSIMD_INLINE TD::D Gains(TD::D f, TD::D k) {
  using namespace zexp;
  using K = TD;
  K::D e, m;
  K::Split(f, e, m);
  const K::D s = K::Div(K::Sub(m, K::Set(1.0)), K::Add(m, K::Set(1.0)));
  const K::D s2 = K::Mul(s, s);
  K::D series = K::Set(kAtanhSeries[0]);
  for (int j = 1; j < 9; ++j) series = K::MulAdd(series, s2, K::Set(kAtanhSeries[j]));
  // kLn2High has few enough bits that e x kLn2High is exact.
  K::D ln = K::MulAdd(e, K::Set(kLn2High), K::MulAdd(e, K::Set(kLn2Low), K::Mul(series, s)));
  ln = K::InfOr(f, ln);
  // p rounded to float, as the reference rounds it.
  const K::D p = K::ToFloatAndBack(K::Mul(ln, k));
  const K::D v = K::Clamp(p, -200.0, 200.0);
  const K::D shifter = K::Set(kShifter);
  const K::D t = K::MulAdd(v, K::Set(kLog2e), shifter);
  const K::D n = K::Sub(t, shifter);
  const K::D r = K::NegMulAdd(n, K::Set(kLn2Low), K::NegMulAdd(n, K::Set(kLn2High), v));
  const K::D r2 = K::Mul(r, r);
  K::D even = K::Set(kEven[0]), odd = K::Set(kOdd[0]);
  for (int j = 1; j < 7; ++j) {
    even = K::MulAdd(even, r2, K::Set(kEven[j]));
    odd = K::MulAdd(odd, r2, K::Set(kOdd[j]));
  }
  return K::NaNOr(p, K::Mul(K::MulAdd(odd, r, even), K::PowerOfTwo(t, shifter)));
}

#endif

} // namespace
} // namespace ZSIMD_NAMESPACE

void ZSIMD_COPY(ApplySpectralTilt)(float* dst, const float* src, int count, double tilt, double rate) {
  using namespace ZSIMD_NAMESPACE;
  if (count <= 0) return;
  using K = Vec;
  const float k = float(tilt * zkernels_detail::kTiltExponentPerDecibel);
  const double scale = rate / (40.0 * double(count));
  const K::D scaleD = K::SetD(scale);
  int i = 0;
  for (; i + K::W <= count; i += K::W) {
    const K::D lo = K::MulD(K::IotaD(double(i)), scaleD);
    const K::D hi = K::MulD(K::IotaD(double(i + K::W / 2)), scaleD);
    const K::F f = K::Max(K::ToFloat(lo, hi), K::Set(1.0f));
#if defined(ZSIMD_SSE2)
    alignas(16) float g[4];
    _mm_store_ps(g, f);
    for (float& x : g) {
      const float p = float(std::log(double(x)) * double(k));
      x = float(std::exp(double(p)));
    }
    const K::F gain = _mm_load_ps(g);
#else
    const TD::D kD = TD::Set(double(k));
    const K::F gain = K::ToFloat(Gains(K::LowToDouble(f), kD), Gains(K::HighToDouble(f), kD));
#endif
    K::Store(dst + i, K::Mul(gain, K::Load(src + i)));
  }
  for (; i < count; ++i) dst[i] = zkernels_detail::SpectralTiltGain(double(i) * scale, k) * src[i];
}
