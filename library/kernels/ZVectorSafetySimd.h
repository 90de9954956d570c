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

float ZSIMD_COPY(PeakMagnitude)(const float* a, int count) {
  // Four running maxima hide the latency of the comparison chain. |x| >= 0 fails only
  // for NaN, which then enters as infinity; a maximum never lets it go again.
  Vec::F peak[4];
  for (Vec::F& p : peak) p = Vec::Set(0.0f);
  const Vec::F infinity = Vec::Set(__builtin_inff());
  const Vec::F zero = Vec::Set(0.0f);
  int i = 0;
  for (; i + 4 * Vec::W <= count; i += 4 * Vec::W)
    for (int u = 0; u < 4; ++u) {
      const Vec::F m = Vec::Abs(Vec::Load(a + i + u * Vec::W));
      peak[u] = Vec::Max(Vec::Select(Vec::Ge(m, zero), m, infinity), peak[u]);
    }
  for (; i + Vec::W <= count; i += Vec::W) {
    const Vec::F m = Vec::Abs(Vec::Load(a + i));
    peak[0] = Vec::Max(Vec::Select(Vec::Ge(m, zero), m, infinity), peak[0]);
  }
  peak[0] = Vec::Max(Vec::Max(peak[0], peak[1]), Vec::Max(peak[2], peak[3]));
  alignas(64) float lanes[Vec::W];
  Vec::Store(lanes, peak[0]);
  float result = 0.0f;
  for (float lane : lanes) result = lane > result ? lane : result;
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
