// ZVectorInterpolateSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of ZVectorInterpolate.h (see
// ZSimd.h): the cubic read of W positions per step. Each lane's four points S[k] ..
// S[k + 3] are adjacent, so a lane takes them with one 4-float load and a 4 x 4 transpose
// makes the four point vectors; where the indices run k0, k0 + 1, ... (a step of exactly
// one sample) the point vectors are four unaligned loads instead. The SSE2 copy repeats
// the reference's operations without fusing (bit for bit, 4 per step); the AVX copies
// take groups of 8, then 4, then single positions, each in its fused nesting (FusedGroup,
// FusedOne), so their results differ from the reference in the last bits.
#include "library/kernels/ZVectorInterpolate.h"
#include "library/kernels/ZVectorInterpolateStep.h"

#if defined(ZSIMD_SSE2)
namespace ZSIMD_NAMESPACE {
namespace {

struct RV : Vec {
  using I = __m128i;
  // The exact float of each lane's 32-bit fraction: both 16-bit halves convert exactly,
  // the sum rounds once, as the reference's conversion through double does.
  static ZSIMD_INLINE F FractionToFloat(I f) {
    const F hi = _mm_cvtepi32_ps(_mm_srli_epi32(f, 16));
    const F lo = _mm_cvtepi32_ps(_mm_and_si128(f, _mm_set1_epi32(0xFFFF)));
    return _mm_add_ps(_mm_mul_ps(hi, _mm_set1_ps(65536.0f)), lo);
  }
  // The fractions and indices of positions p[0 .. W-1].
  static ZSIMD_INLINE void Split(const ResamplePosition* p, I& fraction, I& index) {
    const F a = _mm_loadu_ps(reinterpret_cast<const float*>(p));
    const F b = _mm_loadu_ps(reinterpret_cast<const float*>(p + 2));
    fraction = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    index = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
  }
  static ZSIMD_INLINE bool Consecutive(I index) {
    const I want = _mm_add_epi32(_mm_shuffle_epi32(index, 0), _mm_setr_epi32(0, 1, 2, 3));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(index, want)) == 0xFFFF;
  }
  // ym1 .. y2 of each lane from its own four adjacent points.
  static ZSIMD_INLINE void Points(const float* S, const ResamplePosition* p, F& ym1, F& y0, F& y1, F& y2) {
    F r0 = _mm_loadu_ps(S + p[0].index), r1 = _mm_loadu_ps(S + p[1].index);
    F r2 = _mm_loadu_ps(S + p[2].index), r3 = _mm_loadu_ps(S + p[3].index);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    ym1 = r0, y0 = r1, y1 = r2, y2 = r3;
  }
};

// The reference's Catmull-Rom, operation for operation (x / 2 and x * 0.5 round alike).
ZSIMD_INLINE RV::F Cubic(RV::F ym1, RV::F y0, RV::F y1, RV::F y2, RV::F t) {
  using K = RV;
  const K::F half = K::Set(0.5f);
  const K::F a = K::Add(K::Sub(K::Mul(K::Set(3.0f), K::Sub(y0, y1)), ym1), y2);
  const K::F b = K::Sub(K::Add(ym1, K::Mul(K::Set(2.0f), y1)), K::Mul(K::Add(K::Mul(K::Set(5.0f), y0), y2), half));
  const K::F c = K::Mul(K::Sub(y1, ym1), half);
  K::F r = K::Add(K::Mul(K::Mul(t, half), a), b);
  r = K::Add(K::Mul(r, t), c);
  return K::Add(K::Mul(r, t), y0);
}

} // namespace
} // namespace ZSIMD_NAMESPACE
#endif

#if defined(ZSIMD_SSE2)

void ZSIMD_COPY(ResampleCubicAtPositions)(CubicSourceRef source, float* out, const ResamplePosition* positions,
                                          int count) {
  using namespace ZSIMD_NAMESPACE;
  using K = RV;
  const float* S = source.samples;
  int i = 0;
  for (; i + K::W <= count; i += K::W) {
    const ResamplePosition* p = positions + i;
    K::I fraction, index;
    K::Split(p, fraction, index);
    const K::F t = K::Mul(K::FractionToFloat(fraction), K::Set(0x1p-32f));
    K::F ym1, y0, y1, y2;
    if (source.contiguous && K::Consecutive(index)) {
      const float* s = S + p[0].index;
      ym1 = K::Load(s), y0 = K::Load(s + 1), y1 = K::Load(s + 2), y2 = K::Load(s + 3);
    } else {
      K::Points(S, p, ym1, y0, y1, y2);
    }
    K::Store(out + i, Cubic(ym1, y0, y1, y2, t));
  }
  for (; i < count; ++i) out[i] = zkernels_detail::ResampleAt(S, positions[i]);
}

#else

namespace ZSIMD_NAMESPACE {
namespace {

#if defined(ZSIMD_AVX512_EMULATED)
// The unsigned conversion of four words with one rounding, as the AVX-512 instruction does:
// each word exactly in double (its 16-bit halves convert exactly), then rounded to float.
ZSIMD_INLINE __m128 UnsignedToFloat(__m128i f) {
  const __m256d hi = _mm256_cvtepi32_pd(_mm_srli_epi32(f, 16));
  const __m256d lo = _mm256_cvtepi32_pd(_mm_and_si128(f, _mm_set1_epi32(0xFFFF)));
  return _mm256_cvtpd_ps(_mm256_fmadd_pd(hi, _mm256_set1_pd(65536.0), lo));
}
#endif

// The AVX levels' groups: 8 positions, then 4, then one at a time, in fused steps.
struct R8 {
  using F = __m256;
  static constexpr int W = 8;
  static ZSIMD_INLINE F Load(const float* p) { return _mm256_loadu_ps(p); }
  static ZSIMD_INLINE void Store(float* p, F v) { _mm256_storeu_ps(p, v); }
  static ZSIMD_INLINE F Set(float x) { return _mm256_set1_ps(x); }
  static ZSIMD_INLINE F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
  static ZSIMD_INLINE F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
  static ZSIMD_INLINE F Fma(F a, F b, F c) { return _mm256_fmadd_ps(a, b, c); }
  // The fraction words as floats: at AVX2 the low 31 bits converted as signed and 2^31
  // added where the top bit is set; at AVX-512 the unsigned conversion (one rounding).
  static ZSIMD_INLINE F Fractions(const ResamplePosition* p, bool& consecutive) {
    const __m256 a = _mm256_loadu_ps(reinterpret_cast<const float*>(p));
    const __m256 b = _mm256_loadu_ps(reinterpret_cast<const float*>(p + 4));
    const __m256i f = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                                               _MM_SHUFFLE(3, 1, 2, 0));
    const __m256i k = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))),
                                               _MM_SHUFFLE(3, 1, 2, 0));
    const __m256i want =
        _mm256_add_epi32(_mm256_broadcastd_epi32(_mm256_castsi256_si128(k)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    consecutive = _mm256_movemask_epi8(_mm256_cmpeq_epi32(k, want)) == -1;
#if defined(ZSIMD_AVX2)
    const __m256 low = _mm256_cvtepi32_ps(_mm256_and_si256(f, _mm256_set1_epi32(0x7FFFFFFF)));
    const __m256 top = _mm256_and_ps(_mm256_castsi256_ps(_mm256_srai_epi32(f, 31)), _mm256_set1_ps(2147483648.0f));
    return _mm256_add_ps(low, top);
#elif defined(ZSIMD_AVX512_EMULATED)
    return _mm256_set_m128(UnsignedToFloat(_mm256_extracti128_si256(f, 1)), UnsignedToFloat(_mm256_castsi256_si128(f)));
#else
    return _mm256_cvtepu32_ps(f);
#endif
  }
  static ZSIMD_INLINE void Points(const float* S, const ResamplePosition* p, F& ym1, F& y0, F& y1, F& y2) {
    F r[4];
    for (int j = 0; j < 4; ++j)
      r[j] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(S + p[j].index)),
                                  _mm_loadu_ps(S + p[j + 4].index), 1);
    const F t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpacklo_ps(r[2], r[3]);
    const F t2 = _mm256_unpackhi_ps(r[0], r[1]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
    ym1 = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
    y0 = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
    y1 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
    y2 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
  }
};

struct R4 {
  using F = __m128;
  static constexpr int W = 4;
  static ZSIMD_INLINE F Load(const float* p) { return _mm_loadu_ps(p); }
  static ZSIMD_INLINE void Store(float* p, F v) { _mm_storeu_ps(p, v); }
  static ZSIMD_INLINE F Set(float x) { return _mm_set1_ps(x); }
  static ZSIMD_INLINE F Sub(F a, F b) { return _mm_sub_ps(a, b); }
  static ZSIMD_INLINE F Mul(F a, F b) { return _mm_mul_ps(a, b); }
  static ZSIMD_INLINE F Fma(F a, F b, F c) { return _mm_fmadd_ps(a, b, c); }
  static ZSIMD_INLINE F Fractions(const ResamplePosition* p, bool& consecutive) {
    const __m128 a = _mm_loadu_ps(reinterpret_cast<const float*>(p));
    const __m128 b = _mm_loadu_ps(reinterpret_cast<const float*>(p + 2));
    const __m128i f = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i k = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128i want = _mm_add_epi32(_mm_shuffle_epi32(k, 0), _mm_setr_epi32(0, 1, 2, 3));
    consecutive = _mm_movemask_epi8(_mm_cmpeq_epi32(k, want)) == 0xFFFF;
#if defined(ZSIMD_AVX2)
    const __m128 low = _mm_cvtepi32_ps(_mm_and_si128(f, _mm_set1_epi32(0x7FFFFFFF)));
    const __m128 top = _mm_and_ps(_mm_castsi128_ps(_mm_srai_epi32(f, 31)), _mm_set1_ps(2147483648.0f));
    return _mm_add_ps(low, top);
#elif defined(ZSIMD_AVX512_EMULATED)
    return UnsignedToFloat(f);
#else
    return _mm_cvtepu32_ps(f);
#endif
  }
  static ZSIMD_INLINE void Points(const float* S, const ResamplePosition* p, F& ym1, F& y0, F& y1, F& y2) {
    F r0 = _mm_loadu_ps(S + p[0].index), r1 = _mm_loadu_ps(S + p[1].index);
    F r2 = _mm_loadu_ps(S + p[2].index), r3 = _mm_loadu_ps(S + p[3].index);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    ym1 = r0, y0 = r1, y1 = r2, y2 = r3;
  }
};

// One group: t and t/2 from the fraction words (t/2 as the word times 2^-33); then
// g = fused(k3 t/2 + fused(-0.5 fused(5 y0 + y2) + fused(2 y1 + ym1))) with
// k3 = fused(3 (y0 - y1) + (y2 - ym1)), g = fused(g t + (y1 - ym1) 0.5), fused(t g + y0).
template <class K>
ZSIMD_INLINE void FusedGroup(const float* S, bool contiguous, float* out, const ResamplePosition* p) {
  bool consecutive;
  const typename K::F word = K::Fractions(p, consecutive);
  const typename K::F t = K::Mul(word, K::Set(0x1p-32f)), half = K::Mul(word, K::Set(0x1p-33f));
  typename K::F ym1, y0, y1, y2;
  if (contiguous && consecutive) {
    const float* s = S + p[0].index;
    ym1 = K::Load(s), y0 = K::Load(s + 1), y1 = K::Load(s + 2), y2 = K::Load(s + 3);
  } else {
    K::Points(S, p, ym1, y0, y1, y2);
  }
  const typename K::F k3 = K::Fma(K::Set(3.0f), K::Sub(y0, y1), K::Sub(y2, ym1));
  const typename K::F inner =
      K::Fma(K::Set(-0.5f), K::Fma(K::Set(5.0f), y0, y2), K::Fma(K::Set(2.0f), y1, ym1));
  typename K::F g = K::Fma(k3, half, inner);
  g = K::Fma(g, t, K::Mul(K::Sub(y1, ym1), K::Set(0.5f)));
  K::Store(out, K::Fma(t, g, y0));
}

// One position alone: k = fused(3 (y0 - y1) + (y2 - ym1)); h = fused(t k - fused(5 y0 +
// y2)); g = fused(0.5 h + fused(2 y1 + ym1)); g = fused(t g + (y1 - ym1) 0.5); fused(t g + y0).
ZSIMD_INLINE float FusedOne(const float* S, ResamplePosition p) {
  const float* s = S + p.index;
  const float ym1 = s[0], y0 = s[1], y1 = s[2], y2 = s[3];
  const float t = zkernels_detail::ResampleFraction(p.fraction);
  const float k = __builtin_fmaf(3.0f, y0 - y1, y2 - ym1);
  const float h = __builtin_fmaf(t, k, -__builtin_fmaf(5.0f, y0, y2));
  float g = __builtin_fmaf(0.5f, h, __builtin_fmaf(2.0f, y1, ym1));
  g = __builtin_fmaf(t, g, (y1 - ym1) * 0.5f);
  return __builtin_fmaf(t, g, y0);
}

} // namespace
} // namespace ZSIMD_NAMESPACE

void ZSIMD_COPY(ResampleCubicAtPositions)(CubicSourceRef source, float* out, const ResamplePosition* positions,
                                          int count) {
  using namespace ZSIMD_NAMESPACE;
  const float* S = source.samples;
  const bool contiguous = source.contiguous != 0;
  int i = 0;
  for (; i + 8 <= count; i += 8) FusedGroup<R8>(S, contiguous, out + i, positions + i);
  for (; i + 4 <= count; i += 4) FusedGroup<R4>(S, contiguous, out + i, positions + i);
  for (; i < count; ++i) out[i] = FusedOne(S, positions[i]);
}

#endif

void ZSIMD_COPY(ResampleCubic)(float* out, int count, const float* source, int length, double start, double step) {
  ResampleCubicWith(ZSIMD_COPY(ResampleCubicAtPositions), out, count, source, length, start, step);
}
