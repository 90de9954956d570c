// ZVectorProductsSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the kernels of ZVectorProducts.h,
// compiled once per instruction set (see ZSimd.h). Every input of an element is loaded
// before its output is stored, so outputs may be inputs. The conjugate product rounds each
// of its four products in every copy: fusing one would leave the rounding error of the
// other in the imaginary part of x times conj(x), which must be exactly 0.
#include "library/kernels/ZVectorProducts.h"
#include "library/platform/ZVectorPrimitives.h"

namespace ZSIMD_NAMESPACE {
namespace {

// The sum of squares of element block i over every channel (the product rounded first in
// the SSE2 kit, fused in the AVX kits).
template <class K>
ZSIMD_INLINE typename K::F SquareSum(const float* const* channels, int channelCount, int i) {
  const typename K::F x0 = K::Load(channels[0] + i);
  typename K::F s = K::Mul(x0, x0);
  for (int c = 1; c < channelCount; ++c) {
    const typename K::F x = K::Load(channels[c] + i);
    s = K::MulAdd(x, x, s);
  }
  return s;
}

// One and two channels in one pass in every copy. Wider buses: the SSE2 copy takes the
// reference's passes through the platform routines (so it rounds the same way); the AVX
// copies sum every channel of a block in registers, reading all of them before writing.
template <bool Scaled>
ZSIMD_INLINE void SumOfSquares(float* out, const float* const* channels, int channelCount, int count, float k) {
  if (count <= 0) return;
  if (channelCount <= 2 || !kSse2) {
    // From three channels on, k = 0 and k = 1 behave as the platform's multiplication.
    const bool wide = channelCount > 2;
    const bool multiply = Scaled && !(wide && k == 1.0f);
    const bool zero = Scaled && wide && k == 0.0f;
    ForEach<2>(count, [=](auto kit, int i) {
      using K = decltype(kit);
      if (zero) {
        K::Store(out + i, K::Set(0.0f));
        return;
      }
      const typename K::F s = SquareSum<K>(channels, channelCount, i);
      K::Store(out + i, multiply ? K::Mul(s, K::Set(k)) : s);
    });
    return;
  }
  VectorSquare(out, channels[0], count);
  for (int c = 1; c < channelCount; ++c) VectorAddProduct(out, channels[c], channels[c], count);
  if (Scaled) VectorMultiplyConstantInPlace(out, count, k);
}

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

void ZSIMD_COPY(ScaledProduct)(float* out, const float* a, const float* b, int count, float k) {
  ForEach<2>(count, [=](auto kit, int i) {
    using K = decltype(kit);
    K::Store(out + i, K::Mul(K::Mul(K::Load(a + i), K::Set(k)), K::Load(b + i)));
  });
}

void ZSIMD_COPY(AddScaledProduct)(float* acc, const float* a, const float* b, int count, float k) {
  ForEach<2>(count, [=](auto kit, int i) {
    using K = decltype(kit);
    K::Store(acc + i, K::MulAdd(K::Mul(K::Load(a + i), K::Set(k)), K::Load(b + i), K::Load(acc + i)));
  });
}

namespace ZSIMD_NAMESPACE {
namespace {

// W pairs: split into real and imaginary vectors, four rounded products, zipped back.
ZSIMD_INLINE void ConjugatePairs(float* out, const float* x, const float* y) {
  using V = Stream;
  V::F xr, xi, yr, yi;
  V::EvensOdds(V::Load(x), V::Load(x + V::W), xr, xi);
  V::EvensOdds(V::Load(y), V::Load(y + V::W), yr, yi);
  const V::F re = V::Add(V::Mul(xr, yr), V::Mul(xi, yi));
  const V::F im = V::Sub(V::Mul(xi, yr), V::Mul(xr, yi));
  V::F lo, hi;
  V::Zip(re, im, lo, hi);
  V::Store(out, lo);
  V::Store(out + V::W, hi);
}

} // namespace
} // namespace ZSIMD_NAMESPACE

void ZSIMD_COPY(ConjugateProduct)(float* out, const float* x, const float* y, int pairs) {
  constexpr int W = Stream::W;
  int m = 0;
  for (; m + W <= pairs; m += W) ConjugatePairs(out + 2 * m, x + 2 * m, y + 2 * m);
  if (m < pairs) {
    // The last pairs through the same vector step on copies: a scalar loop here is
    // vectorised by the compiler into a fused multiply-add/subtract.
    const int n = 2 * (pairs - m);
    float xs[2 * W] = {}, ys[2 * W] = {}, os[2 * W];
    for (int i = 0; i < n; ++i) {
      xs[i] = x[2 * m + i];
      ys[i] = y[2 * m + i];
    }
    ConjugatePairs(os, xs, ys);
    for (int i = 0; i < n; ++i) out[2 * m + i] = os[i];
  }
}

void ZSIMD_COPY(FourthPower)(float* out, const float* in, int count) {
  ForEach<2>(count, [=](auto kit, int i) {
    using K = decltype(kit);
    const typename K::F x = K::Load(in + i);
    const typename K::F s = K::Mul(x, x);
    K::Store(out + i, K::Mul(s, s));
  });
}

void ZSIMD_COPY(ChannelSumOfSquares)(float* out, const float* const* channels, int channelCount, int count) {
  SumOfSquares<false>(out, channels, channelCount, count, 1.0f);
}

void ZSIMD_COPY(ChannelSumOfSquaresScaled)(float* out, const float* const* channels, int channelCount, int count,
                                           float k) {
  SumOfSquares<true>(out, channels, channelCount, count, k);
}
