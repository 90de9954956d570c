// ZVectorSafetySimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the kernels of ZVectorSafety.h,
// compiled once per instruction set by ZVectorSafety_sse2.cpp, _avx2.cpp and _avx512.cpp
// (see ZSimd.h).
#include "library/kernels/ZVectorSafety.h"

// g++ 12 at -O3 reports the deliberately undefined start value inside the AVX-512 minimum
// and maximum intrinsics once they are inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

using namespace ZSIMD_NAMESPACE;

namespace {

// |x| as bits is a non-negative integer that orders as the magnitude does, with every NaN
// above infinity, so a running integer maximum of the masked bits is the peak and tells
// NaN apart in one step. SSE2 has no 32-bit integer maximum: a float maximum of |x|
// plus a sticky unordered test does the same there.
#if defined(ZSIMD_SSE2)
struct PeakLanes {
  __m128 peak = _mm_setzero_ps();
  __m128 broken = _mm_setzero_ps();
  static constexpr int W = 4;
  ZSIMD_INLINE void Add(const float* p) {
    const __m128 x = _mm_loadu_ps(p);
    peak = _mm_max_ps(peak, _mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF))));
    broken = _mm_or_ps(broken, _mm_cmpunord_ps(x, x));
  }
  ZSIMD_INLINE void Merge(const PeakLanes& o) {
    peak = _mm_max_ps(peak, o.peak);
    broken = _mm_or_ps(broken, o.broken);
  }
  ZSIMD_INLINE float Result() const {
    if (_mm_movemask_ps(broken) != 0) return __builtin_inff();
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, peak);
    float result = 0.0f;
    for (float lane : lanes) result = lane > result ? lane : result;
    return result;
  }
};
#else
struct PeakLanes {
  // Spelled out, so that the test builds' target attribute also covers it.
  ZSIMD_INLINE PeakLanes() : peak(_mm256_setzero_si256()) {}
  __m256i peak;
  static constexpr int W = 8;
  ZSIMD_INLINE void Add(const float* p) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    peak = _mm256_max_epi32(peak, _mm256_and_si256(x, _mm256_set1_epi32(0x7FFFFFFF)));
  }
  ZSIMD_INLINE void Merge(const PeakLanes& o) { peak = _mm256_max_epi32(peak, o.peak); }
  ZSIMD_INLINE float Result() const {
    alignas(32) int32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), peak);
    int32_t bits = 0;
    for (int32_t lane : lanes) bits = lane > bits ? lane : bits;
    if (bits > 0x7F800000) return __builtin_inff();
    float result;
    __builtin_memcpy(&result, &bits, sizeof result);
    return result;
  }
};
#endif

} // namespace

float ZSIMD_COPY(PeakMagnitude)(const float* a, int count) {
  // Four running maxima hide the latency of the chain.
  constexpr int W = PeakLanes::W;
  PeakLanes lanes[4];
  int i = 0;
  for (; i + 4 * W <= count; i += 4 * W)
    for (int u = 0; u < 4; ++u) lanes[u].Add(a + i + u * W);
  for (; i + W <= count; i += W) lanes[0].Add(a + i);
  lanes[0].Merge(lanes[1]);
  lanes[2].Merge(lanes[3]);
  lanes[0].Merge(lanes[2]);
  float result = lanes[0].Result();
  for (; i < count; ++i) {
    const float m = One::Abs(a[i]);
    if (!(m >= 0.0f)) return __builtin_inff();
    result = m > result ? m : result;
  }
  return result;
}

void ZSIMD_COPY(ClampToSafety)(float* out, const float* in, int count, float limit) {
  ForEach<2>(count, [=](auto k, int i) {
    using K = decltype(k);
    const typename K::F v = K::Load(in + i);
    // Min and max give the bound for NaN; the ordered test on |v| puts 0 there instead.
    const typename K::F clamped = K::Max(K::Min(v, K::Set(limit)), K::Set(-limit));
    K::Store(out + i, K::Select(K::Ge(K::Abs(v), K::Set(0.0f)), clamped, K::Set(0.0f)));
  });
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
