// ZVectorConvolveSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of ConvolveAccumulate, compiled once
// per instruction set (see ZSimd.h). The SSE2 copy keeps the reference's grouping (each
// group of four taps passes over all outputs), so it equals the reference bit for bit.
// The AVX copies take the outputs in blocks and the taps in groups of the block's width
// G (the last group the taps left over, a multiple of four below G): per group the odd
// taps chain into the output (y + h1 x1 + h3 x3 + ..., fused) and the even taps into the
// rounded first product (h0 x0 + h2 x2 + ..., fused), and the output becomes the sum of
// the two chains. AVX2: blocks of 8 outputs, then one of 4,
// then tap by tap; AVX-512: blocks of 16, then of 8, then of 4, then tap by tap.
#include "library/kernels/ZVectorConvolve.h"

#include <cassert>

namespace ZSIMD_NAMESPACE {
namespace {

#if !defined(ZSIMD_SSE2)
// Blocks of K::W outputs from n on (K::W = G), each over every whole group of G taps. The
// blocks' chains are independent, so several run side by side; each output's order of
// operations is that of its block alone.
template <class K, int Blocks>
ZSIMD_INLINE void ConvolveBlocks(const float* x, float* out, int n, const float* h, int taps) {
  constexpr int G = K::W;
  typename K::F y[Blocks];
  for (int b = 0; b < Blocks; ++b) y[b] = K::Load(out + n + b * G);
  for (int g = 0; g < taps; g += G) {
    // The last group takes what is left: a multiple of four taps below G.
    const int width = taps - g < G ? taps - g : G;
    const float* xg = x + n - g;
    typename K::F odd[Blocks], even[Blocks];
    const typename K::F h0 = K::Set(h[g]);
    for (int b = 0; b < Blocks; ++b) {
      odd[b] = y[b];
      even[b] = K::Mul(h0, K::Load(xg + b * G));
    }
    for (int j = 1; j < width; j += 2) {
      const typename K::F ho = K::Set(h[g + j]);
      for (int b = 0; b < Blocks; ++b) odd[b] = K::MulAdd(ho, K::Load(xg + b * G - j), odd[b]);
      if (j + 1 < width) {
        const typename K::F he = K::Set(h[g + j + 1]);
        for (int b = 0; b < Blocks; ++b) even[b] = K::MulAdd(he, K::Load(xg + b * G - j - 1), even[b]);
      }
    }
    for (int b = 0; b < Blocks; ++b) y[b] = K::Add(odd[b], even[b]);
  }
  for (int b = 0; b < Blocks; ++b) K::Store(out + n + b * G, y[b]);
}
#endif

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

void ZSIMD_COPY(ConvolveAccumulate)(const float* x, float* out, int count, const float* h, int taps) {
  assert(taps <= 0 || taps % 4 == 0);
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
  int n = 0;
  if constexpr (kAvx512) {
    for (; n + 64 <= count; n += 64) ConvolveBlocks<Vec, 4>(x, out, n, h, taps);
    for (; n + 16 <= count; n += 16) ConvolveBlocks<Vec, 1>(x, out, n, h, taps);
  } else {
    for (; n + 32 <= count; n += 32) ConvolveBlocks<Vec256, 4>(x, out, n, h, taps);
  }
  for (; n + 8 <= count; n += 8) ConvolveBlocks<Vec256, 1>(x, out, n, h, taps);
  if (n + 4 <= count) {
    ConvolveBlocks<Vec128, 1>(x, out, n, h, taps);
    n += 4;
  }
  for (int k = 0; k < taps; ++k) {
    for (int i = n; i < count; ++i) out[i] = One::MulAdd(h[k], x[i - k], out[i]);
  }
#endif
}
