// ZVectorProductsSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the kernels of ZVectorProducts.h,
// compiled once per instruction set (see ZSimd.h). Every input of an element is loaded
// before its output is stored, so outputs may be inputs. The AVX copies fuse where their
// documents do and step by level.
#include "library/kernels/ZVectorProducts.h"
#include "library/platform/ZVectorPrimitives.h"

namespace ZSIMD_NAMESPACE {
namespace {

// The sum of squares of element block i over one or two channels (two: the first square
// rounded, then the second fused in the AVX kits, rounded in the SSE2 kit).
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

// One and two channels in one pass, wider buses one pass per channel through the
// platform routines, at every level (the SSE2 copy has the reference's rounding). The
// AVX copies run element by element when the output starts less than one main step after
// the start of a channel, so an overlapping output reads what the reference reads.
template <bool Scaled>
ZSIMD_INLINE void SumOfSquares(float* out, const float* const* channels, int channelCount, int count, float k) {
  if (count <= 0) return;
  if (channelCount > 2) {
    VectorSquare(out, channels[0], count);
    for (int c = 1; c < channelCount; ++c) VectorAddProduct(out, channels[c], channels[c], count);
    if (Scaled) VectorMultiplyConstantInPlace(out, count, k);
    return;
  }
  auto step = [=](auto kit, int i) {
    using K = decltype(kit);
    const typename K::F s = SquareSum<K>(channels, channelCount, i);
    K::Store(out + i, Scaled ? K::Mul(s, K::Set(k)) : s);
  };
  if constexpr (!kSse2) {
    const ptrdiff_t main = kAvx2 ? 32 : 64;
    for (int c = 0; c < channelCount; ++c) {
      const ptrdiff_t d = out - channels[c];
      if (d >= 0 && d < main) {
        for (int i = 0; i < count; ++i) step(One{}, i);
        return;
      }
    }
  }
  ForEachLevel<32, 64>(count, step);
}

// The conjugate product of K::W pairs: split into real and imaginary parts, zipped back.
// SSE2 rounds its four products (so x conj(x) has an exact zero imaginary part); the AVX
// copies fuse the second product of each part into the rounded first (re = yi xi +
// (yr xr), im = yr xi - (yi xr)).
template <class K>
ZSIMD_INLINE void ConjugatePairs(float* out, const float* x, const float* y) {
  typename K::F xr, xi, yr, yi;
  K::SplitPairs(K::Load(x), K::Load(x + K::W), xr, xi);
  K::SplitPairs(K::Load(y), K::Load(y + K::W), yr, yi);
  typename K::F re, im;
  if constexpr (kSse2) {
    re = K::Add(K::Mul(xr, yr), K::Mul(xi, yi));
    im = K::Sub(K::Mul(xi, yr), K::Mul(xr, yi));
  } else {
    re = K::MulAdd(yi, xi, K::Mul(yr, xr));
    im = K::MulAdd(yr, xi, K::FlipSign(K::Mul(yi, xr)));
  }
  typename K::F lo, hi;
  K::JoinPairs(re, im, lo, hi);
  K::Store(out, lo);
  K::Store(out + K::W, hi);
}

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

void ZSIMD_COPY(ScaledProduct)(float* out, const float* a, const float* b, int count, float k) {
  ForEachLevel<32, 64>(count, [=](auto kit, int i) {
    using K = decltype(kit);
    K::Store(out + i, K::Mul(K::Mul(K::Load(a + i), K::Set(k)), K::Load(b + i)));
  });
}

// SSE2: the two products rounded, then the sum; AVX: the scaled factor rounded, its
// product with b fused into the sum.
void ZSIMD_COPY(AddScaledProduct)(float* acc, const float* a, const float* b, int count, float k) {
  ForEachLevel<32, 64>(count, [=](auto kit, int i) {
    using K = decltype(kit);
    K::Store(acc + i, K::MulAdd(K::Mul(K::Load(a + i), K::Set(k)), K::Load(b + i), K::Load(acc + i)));
  });
}

// SSE2 and AVX2 steps of one vector of pairs (the SSE2 copy's last pairs through the
// same step on copies, which keeps its rounding exact); AVX-512 16 pairs, then 8; then
// single pairs with the level's arithmetic.
void ZSIMD_COPY(ConjugateProduct)(float* out, const float* x, const float* y, int pairs) {
  int m = 0;
#if defined(ZSIMD_SSE2)
  constexpr int W = Vec::W;
  for (; m + W <= pairs; m += W) ConjugatePairs<Vec>(out + 2 * m, x + 2 * m, y + 2 * m);
  if (m < pairs) {
    // A scalar loop here would be vectorised by the compiler into a fused
    // multiply-add/subtract on some targets.
    const int n = 2 * (pairs - m);
    float xs[2 * W] = {}, ys[2 * W] = {}, os[2 * W];
    for (int i = 0; i < n; ++i) {
      xs[i] = x[2 * m + i];
      ys[i] = y[2 * m + i];
    }
    ConjugatePairs<Vec>(os, xs, ys);
    for (int i = 0; i < n; ++i) out[2 * m + i] = os[i];
  }
#else
  for (; m + Vec::W <= pairs; m += Vec::W) ConjugatePairs<Vec>(out + 2 * m, x + 2 * m, y + 2 * m);
  if constexpr (kAvx512) {
    for (; m + Vec256::W <= pairs; m += Vec256::W) ConjugatePairs<Vec256>(out + 2 * m, x + 2 * m, y + 2 * m);
  }
  for (; m < pairs; ++m) {
    const float xr = x[2 * m], xi = x[2 * m + 1], yr = y[2 * m], yi = y[2 * m + 1];
    out[2 * m] = One::MulAdd(yi, xi, yr * xr);
    out[2 * m + 1] = One::MulAdd(yr, xi, -(yi * xr));
  }
#endif
}

void ZSIMD_COPY(FourthPower)(float* out, const float* in, int count) {
  ForEachLevel<32, 64>(count, [=](auto kit, int i) {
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
