// ZVectorInterpolateSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of ZVectorInterpolate.h (see
// ZSimd.h): the cubic read of W positions per step (4, 8, 16). Each lane's four points
// S[k] .. S[k + 3] are adjacent, so a lane takes them with one 4-float load and a 4 x 4
// transpose makes the four point vectors; where the W indices run k0, k0 + 1, ... (a step
// of exactly one sample) the point vectors are four unaligned loads instead. The
// arithmetic repeats the reference's operations without fusing, so every copy equals the
// reference bit for bit; the tail is the reference's own step.
#include "library/kernels/ZVectorInterpolate.h"
#include "library/kernels/ZVectorInterpolateStep.h"

namespace ZSIMD_NAMESPACE {
namespace {

#if defined(ZSIMD_SSE2)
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
#elif defined(ZSIMD_AVX2)
struct RV : Vec {
  using I = __m256i;
  static ZSIMD_INLINE F FractionToFloat(I f) {
    const F hi = _mm256_cvtepi32_ps(_mm256_srli_epi32(f, 16));
    const F lo = _mm256_cvtepi32_ps(_mm256_and_si256(f, _mm256_set1_epi32(0xFFFF)));
    return _mm256_add_ps(_mm256_mul_ps(hi, _mm256_set1_ps(65536.0f)), lo);
  }
  static ZSIMD_INLINE void Split(const ResamplePosition* p, I& fraction, I& index) {
    const F a = _mm256_loadu_ps(reinterpret_cast<const float*>(p));
    const F b = _mm256_loadu_ps(reinterpret_cast<const float*>(p + 4));
    // In-lane shuffles give f0 f1 f4 f5 | f2 f3 f6 f7; the 64-bit blocks go back in order.
    const F f = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    const F k = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    fraction = _mm256_permute4x64_epi64(_mm256_castps_si256(f), _MM_SHUFFLE(3, 1, 2, 0));
    index = _mm256_permute4x64_epi64(_mm256_castps_si256(k), _MM_SHUFFLE(3, 1, 2, 0));
  }
  static ZSIMD_INLINE bool Consecutive(I index) {
    const I first = _mm256_broadcastd_epi32(_mm256_castsi256_si128(index));
    const I want = _mm256_add_epi32(first, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(index, want)) == -1;
  }
  // Lane j's four points go to the low half of r[j % 4] (j < 4) or its high half; the
  // in-lane transpose then gives the four point vectors.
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
#else
struct RV : Vec {
  using I = __m512i;
  // The processor converts unsigned lanes with one rounding.
  static ZSIMD_INLINE F FractionToFloat(I f) { return _mm512_cvtepu32_ps(f); }
  static ZSIMD_INLINE void Split(const ResamplePosition* p, I& fraction, I& index) {
    const I a = _mm512_loadu_si512(p), b = _mm512_loadu_si512(p + 8);
    const I evens = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    fraction = _mm512_permutex2var_epi32(a, evens, b);
    index = _mm512_permutex2var_epi32(a, _mm512_add_epi32(evens, _mm512_set1_epi32(1)), b);
  }
  static ZSIMD_INLINE bool Consecutive(I index) {
    const I first = _mm512_broadcastd_epi32(_mm512_castsi512_si128(index));
    const I want = _mm512_add_epi32(first, _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    return _mm512_cmpeq_epi32_mask(index, want) == 0xFFFF;
  }
  // Lane j's four points go to 128-bit block j / 4 of r[j % 4].
  static ZSIMD_INLINE void Points(const float* S, const ResamplePosition* p, F& ym1, F& y0, F& y1, F& y2) {
    F r[4];
    for (int j = 0; j < 4; ++j) {
      const __m256 lo = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(S + p[j].index)),
                                             _mm_loadu_ps(S + p[j + 4].index), 1);
      const __m256 hi = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(S + p[j + 8].index)),
                                             _mm_loadu_ps(S + p[j + 12].index), 1);
      r[j] = _mm512_insertf32x8(_mm512_castps256_ps512(lo), hi, 1);
    }
    const F t0 = _mm512_unpacklo_ps(r[0], r[1]), t1 = _mm512_unpacklo_ps(r[2], r[3]);
    const F t2 = _mm512_unpackhi_ps(r[0], r[1]), t3 = _mm512_unpackhi_ps(r[2], r[3]);
    ym1 = _mm512_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
    y0 = _mm512_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
    y1 = _mm512_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
    y2 = _mm512_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
  }
};
#endif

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

void ZSIMD_COPY(ResampleCubic)(float* out, int count, const float* source, int length, double start, double step) {
  ResampleCubicWith(ZSIMD_COPY(ResampleCubicAtPositions), out, count, source, length, start, step);
}
