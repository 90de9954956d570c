// ZVectorSpectrumSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the kernels of ZVectorSpectrum.h,
// compiled once per instruction set (see ZSimd.h).
#include "library/kernels/ZVectorMovingAverage.h"
#include "library/kernels/ZVectorSpectrum.h"

using namespace ZSIMD_NAMESPACE;

void ZSIMD_COPY(SwapArrays)(float* a, float* b, int count) {
  ForEachLevel<16, 32>(count, [=](auto k, int i) {
    using K = decltype(k);
    const typename K::F x = K::Load(a + i), y = K::Load(b + i);
    K::Store(a + i, y);
    K::Store(b + i, x);
  });
}

void ZSIMD_COPY(CentredMovingAverage)(float* dst, const float* src, int count, int window, bool clampNegative) {
  zkernels_detail::MovingAverageSums(dst, src, count, window, clampNegative);
}

// Factor i is ratio^i by repeated multiplication in double, at every level (the AVX
// documents keep the reference's one chain): a few cycles per element.
void ZSIMD_COPY(ScaleGeometric)(float* dst, const float* src, int count, double ratio) {
  double g = 1.0;
  for (int i = 0; i < count; ++i) {
    dst[i] = float(double(src[i]) * g);
    g *= ratio;
  }
}
