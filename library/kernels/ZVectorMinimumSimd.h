// ZVectorMinimumSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of ZVectorMinimum.h (see ZSimd.h).
// The kit's Min(a, b) is a < b ? a : b, the reference's comparison.
#include "library/kernels/ZVectorMinimum.h"

void ZSIMD_COPY(MinimumInPlace)(float* acc, const float* src, int count) {
  using namespace ZSIMD_NAMESPACE;
  ForEach<2>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(acc + i, K::Min(K::Load(src + i), K::Load(acc + i)));
  });
}
