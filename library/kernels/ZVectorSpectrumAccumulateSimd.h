// ZVectorSpectrumAccumulateSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of ZVectorSpectrumAccumulate.h (see
// ZSimd.h). The kit's Max(a, b) is a > b ? a : b, the references' comparison.
#include "library/kernels/ZVectorSpectrumAccumulate.h"

void ZSIMD_COPY(ReplaceInRunningSum)(float* sum, float* oldest, const float* frame, int count) {
  using namespace ZSIMD_NAMESPACE;
  ForEach<2>(count, [=](auto k, int i) {
    using K = decltype(k);
    const typename K::F f = K::Load(frame + i);
    K::Store(sum + i, K::Add(K::Sub(K::Load(sum + i), K::Load(oldest + i)), f));
    K::Store(oldest + i, f);
  });
}

void ZSIMD_COPY(AddInPlace)(float* acc, const float* frame, int count) {
  using namespace ZSIMD_NAMESPACE;
  ForEach<2>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(acc + i, K::Add(K::Load(acc + i), K::Load(frame + i)));
  });
}

void ZSIMD_COPY(DecayedMaximum)(float* curve, const float* frame, int count, float step) {
  using namespace ZSIMD_NAMESPACE;
  ForEach<2>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(curve + i, K::Max(K::Add(K::Load(curve + i), K::Set(step)), K::Load(frame + i)));
  });
}

void ZSIMD_COPY(MaximumInPlace)(float* curve, const float* frame, int count) {
  using namespace ZSIMD_NAMESPACE;
  ForEach<2>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(curve + i, K::Max(K::Load(curve + i), K::Load(frame + i)));
  });
}
