// ZVectorConvolveSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of ConvolveAccumulate, compiled once
// per instruction set (see ZSimd.h). The SSE2 copy keeps the reference's grouping (each
// group of four taps passes over all outputs), so it equals the reference bit for bit.
// The AVX copies keep blocks of outputs in registers over all taps, with two sets of
// accumulators (even and odd taps) so that the fused multiply-adds do not wait on each
// other, and add each sum to `out` once.
#include "library/kernels/ZVectorConvolve.h"

#include <cassert>

namespace ZSIMD_NAMESPACE {
namespace {

#if !defined(ZSIMD_SSE2)
// Outputs i .. i + Blocks * W - 1 over every tap.
template <int Blocks>
ZSIMD_INLINE void ConvolveBlock(const float* x, float* out, int i, const float* h, int taps) {
  using K = Vec;
  typename K::F even[Blocks], odd[Blocks];
  for (int b = 0; b < Blocks; ++b) even[b] = odd[b] = K::Set(0.0f);
  int k = 0;
  for (; k + 2 <= taps; k += 2) {
    const typename K::F h0 = K::Set(h[k]), h1 = K::Set(h[k + 1]);
    for (int b = 0; b < Blocks; ++b) {
      even[b] = K::MulAdd(h0, K::Load(x + i + b * K::W - k), even[b]);
      odd[b] = K::MulAdd(h1, K::Load(x + i + b * K::W - k - 1), odd[b]);
    }
  }
  for (; k < taps; ++k) {
    for (int b = 0; b < Blocks; ++b) even[b] = K::MulAdd(K::Set(h[k]), K::Load(x + i + b * K::W - k), even[b]);
  }
  for (int b = 0; b < Blocks; ++b) {
    float* o = out + i + b * K::W;
    K::Store(o, K::Add(K::Load(o), K::Add(even[b], odd[b])));
  }
}
#endif

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

void ZSIMD_COPY(ConvolveAccumulate)(const float* x, float* out, int count, const float* h, int taps) {
  assert(taps <= 0 || taps % 16 == 0);
  if (count <= 0 || taps <= 0) return;
#if defined(ZSIMD_SSE2)
  const int q = count - count % 4;
  for (int k = 0; k + 4 <= taps; k += 4) {
    const Vec::F h0 = Vec::Set(h[k]), h1 = Vec::Set(h[k + 1]), h2 = Vec::Set(h[k + 2]), h3 = Vec::Set(h[k + 3]);
    const float* xk = x - k;
    for (int i = 0; i < q; i += 4) {
      const Vec::F p0 = Vec::Mul(h0, Vec::Load(xk + i)), p1 = Vec::Mul(h1, Vec::Load(xk + i - 1));
      const Vec::F p2 = Vec::Mul(h2, Vec::Load(xk + i - 2)), p3 = Vec::Mul(h3, Vec::Load(xk + i - 3));
      const Vec::F own = Vec::Add(Vec::Load(out + i), p0);
      Vec::Store(out + i, Vec::Add(Vec::Add(Vec::Add(p2, p1), own), p3));
    }
  }
  for (int k = 0; k < taps; ++k) {
    for (int i = q; i < count; ++i) {
      const float p = h[k] * x[i - k];
      out[i] = out[i] + p;
    }
  }
#else
  constexpr int W = Vec::W;
  int i = 0;
  for (; i + 4 * W <= count; i += 4 * W) ConvolveBlock<4>(x, out, i, h, taps);
  for (; i + W <= count; i += W) ConvolveBlock<1>(x, out, i, h, taps);
  for (; i < count; ++i) {
    float even = 0.0f, odd = 0.0f;
    int k = 0;
    for (; k + 2 <= taps; k += 2) {
      even = One::MulAdd(h[k], x[i - k], even);
      odd = One::MulAdd(h[k + 1], x[i - k - 1], odd);
    }
    if (k < taps) even = One::MulAdd(h[k], x[i - k], even);
    out[i] = out[i] + (even + odd);
  }
#endif
}
