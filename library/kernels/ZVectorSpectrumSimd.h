// ZVectorSpectrumSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the kernels of ZVectorSpectrum.h,
// compiled once per instruction set (see ZSimd.h).
#include "library/kernels/ZVectorMovingAverage.h"
#include "library/kernels/ZVectorSpectrum.h"

using namespace ZSIMD_NAMESPACE;

void ZSIMD_COPY(SwapArrays)(float* a, float* b, int count) {
  ForEach<2>(count, [=](auto k, int i) {
    using K = decltype(k);
    const typename K::F x = K::Load(a + i), y = K::Load(b + i);
    K::Store(a + i, y);
    K::Store(b + i, x);
  });
}

void ZSIMD_COPY(CentredMovingAverage)(float* dst, const float* src, int count, int window, bool clampNegative) {
  zkernels_detail::MovingAverageSums(dst, src, count, window, clampNegative);
}

void ZSIMD_COPY(ScaleGeometric)(float* dst, const float* src, int count, double ratio) {
#if defined(ZSIMD_SSE2)
  // Factor i is ratio^i by repeated multiplication, as in the reference: one chain of
  // dependent multiplications, a few cycles per element.
  double g = 1.0;
  for (int i = 0; i < count; ++i) {
    dst[i] = float(double(src[i]) * g);
    g *= ratio;
  }
#else
  // Eight lanes of factors, ratio^0 .. ratio^7 by repeated multiplication, each advanced by
  // ratio^8: the lanes differ from the reference's chain in the last bits of the double.
  using K = Stream;
  double lane[8];
  double g = 1.0;
  for (int j = 0; j < 8; ++j) {
    lane[j] = g;
    g *= ratio;
  }
  int i = 0;
  if (count >= 8) {
    const K::D step = K::SetD(g);
    K::D f0 = K::LoadD(lane), f1 = K::LoadD(lane + 4);
    for (; i + 8 <= count; i += 8) {
      const K::F x = K::Load(src + i);
      K::Store(dst + i, K::ToFloat(K::MulD(K::LowToDouble(x), f0), K::MulD(K::HighToDouble(x), f1)));
      f0 = K::MulD(f0, step);
      f1 = K::MulD(f1, step);
    }
    K::StoreD(lane, f0);
    K::StoreD(lane + 4, f1);
  }
  for (int j = 0; i < count; ++i, ++j) dst[i] = float(double(src[i]) * lane[j]);
#endif
}
