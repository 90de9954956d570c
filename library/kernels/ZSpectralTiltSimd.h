// ZSpectralTiltSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of ZSpectralTilt.h (see ZSimd.h).
// The SSE2 copy forms the W frequency ratios of a step in double lanes, rounds them to
// float and clamps them at 1 as the reference does, then runs the gain of
// ZSpectralTiltGain.h over double lanes, rounding every operation as the reference does.
// The AVX copies work in chunks of 1024 bins with the single-precision lane logarithm and
// exponential (ZLaneMath.h), and the library for the last 0 to 3 bins of a chunk.
#include "library/kernels/ZSpectralTilt.h"
#include "library/kernels/ZSpectralTiltGain.h"
#if !defined(ZSIMD_SSE2)
#include "library/kernels/ZLaneMath.h"
#endif

#if defined(ZSIMD_SSE2)
namespace ZSIMD_NAMESPACE {
namespace {

// The SSE2 copy's double lanes.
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

#else
namespace ZSIMD_NAMESPACE {
namespace {

constexpr int kTiltChunk = 1024;

// dst = src e^(k ln max(f, 1)) over one vector of lanes.
template <class L>
ZSIMD_INLINE void TiltLanes(float* dst, const float* src, const float* ratio, float k) {
  const typename L::F f = L::Max(L::Load(ratio), L::Set(1.0f));
  const typename L::F w = L::Mul(zlane::Log(L{}, f), L::Set(k));
  L::Store(dst, L::Mul(zlane::Exp(L{}, w), L::Load(src)));
}

// One chunk of up to 1024 bins from bin `first`: the ratios into a stack array (whole
// groups of eight as float(i x (rate d)), the rest as float((i x rate) x d)), then the
// gains in lanes (AVX-512: 16, then 8, then 4; AVX2: 8, then 4) and the last 0 to 3 bins
// through the library in double.
ZSIMD_INLINE void TiltChunk(float* dst, const float* src, int first, int n, float k, double rate, double d) {
  alignas(64) float ratio[kTiltChunk];
  const int whole = n & ~7;
  const Vec::D step = Vec::SetD(rate * d);
  int i = 0;
  for (; i + Vec::W <= whole; i += Vec::W) {
    const Vec::D lo = Vec::MulD(Vec::IotaD(double(first + i)), step);
    const Vec::D hi = Vec::MulD(Vec::IotaD(double(first + i + Vec::W / 2)), step);
    Vec::Store(ratio + i, Vec::ToFloat(lo, hi));
  }
  for (; i < whole; i += 8) {
    const Vec256::D lo = Vec256::MulD(Vec256::IotaD(double(first + i)), Vec256::SetD(rate * d));
    const Vec256::D hi = Vec256::MulD(Vec256::IotaD(double(first + i + 4)), Vec256::SetD(rate * d));
    Vec256::Store(ratio + i, Vec256::ToFloat(lo, hi));
  }
  for (; i < n; ++i) ratio[i] = float((double(first + i) * rate) * d);
  i = 0;
#if !defined(ZSIMD_AVX2)
  for (; i + 16 <= n; i += 16) TiltLanes<zlane::L16>(dst + i, src + i, ratio + i, k);
#endif
  for (; i + 8 <= n; i += 8) TiltLanes<zlane::L8>(dst + i, src + i, ratio + i, k);
  for (; i + 4 <= n; i += 4) TiltLanes<zlane::L4>(dst + i, src + i, ratio + i, k);
  for (; i < n; ++i) {
    const float f = ratio[i] > 1.0f ? ratio[i] : 1.0f;
    const float ln = float(__builtin_log(double(f)));
    dst[i] = float(__builtin_exp(double(ln * k))) * src[i];
  }
}

} // namespace
} // namespace ZSIMD_NAMESPACE
#endif

void ZSIMD_COPY(ApplySpectralTilt)(float* dst, const float* src, int count, double tilt, double rate) {
  using namespace ZSIMD_NAMESPACE;
  if (count <= 0) return;
  const float k = float(tilt * zkernels_detail::kTiltExponentPerDecibel);
#if defined(ZSIMD_SSE2)
  const double scale = rate / (40.0 * double(count));
  // Every ratio below count x scale: where that keeps |p| under 200 with a finite
  // exponent, the steps need no clamp and meet no infinity or NaN.
  const double top = double(count) * scale;
  const bool plain = __builtin_isfinite(k) && top < 1e38 &&
                     __builtin_fabs(double(k)) * __builtin_log(top > 1.0 ? top : 1.0) < 199.0;
  int i = plain ? TiltSteps<false>(dst, src, count, k, scale) : TiltSteps<true>(dst, src, count, k, scale);
  for (; i < count; ++i) dst[i] = zkernels_detail::SpectralTiltGain(double(i) * scale, k) * src[i];
#else
  const double d = 1.0 / double(int64_t(40) * count);
  for (int first = 0; first < count; first += kTiltChunk) {
    const int n = count - first < kTiltChunk ? count - first : kTiltChunk;
    TiltChunk(dst + first, src + first, first, n, k, rate, d);
  }
#endif
}
