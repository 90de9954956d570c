// ZVectorChannelPairSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the channel-pair kernels of
// ZVectorChannelPair.h, compiled once per instruction set by ZVectorChannelPair_sse2.cpp,
// _avx2.cpp and _avx512.cpp (see ZSimd.h). Every input of an element is loaded before
// either output is stored. Every level computes the reference's formulas (products
// rounded before they are added); the levels differ only in their stepping.
#include "library/kernels/ZVectorChannelPair.h"

namespace ZSIMD_NAMESPACE {
namespace {

// Writes or adds the rounded product in[i] * gain(K, i) to both channels (every level
// rounds it before the sums). Avx2Step and Avx512Step: the levels' main steps.
template <bool Add, int Avx2Step, int Avx512Step, class Gain>
ZSIMD_INLINE void SpreadToPair(float* first, float* second, const float* in, int count, Gain&& gain) {
  ForEachLevel<Avx2Step, Avx512Step>(count, [=](auto k, int i) {
    using K = decltype(k);
    const typename K::F p = K::Mul(K::Load(in + i), gain(k, i));
    if constexpr (Add) {
      const typename K::F a = K::Load(first + i), b = K::Load(second + i);
      K::Store(first + i, K::Add(a, p));
      K::Store(second + i, K::Add(b, p));
    } else {
      K::Store(first + i, p);
      K::Store(second + i, p);
    }
  });
}

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

void ZSIMD_COPY(ScaleToPair)(float* first, float* second, const float* in, int count, float gain) {
  SpreadToPair<false, 32, 64>(first, second, in, count, [=](auto k, int) { return decltype(k)::Set(gain); });
}

void ZSIMD_COPY(AddScaledToPair)(float* first, float* second, const float* in, int count, float gain) {
  SpreadToPair<true, 16, 32>(first, second, in, count, [=](auto k, int) { return decltype(k)::Set(gain); });
}

void ZSIMD_COPY(ProductToPair)(float* first, float* second, const float* in, const float* gains, int count) {
  SpreadToPair<false, 16, 32>(first, second, in, count, [=](auto k, int i) { return decltype(k)::Load(gains + i); });
}

void ZSIMD_COPY(AddProductToPair)(float* first, float* second, const float* in, const float* gains, int count) {
  SpreadToPair<true, 16, 32>(first, second, in, count, [=](auto k, int i) { return decltype(k)::Load(gains + i); });
}

void ZSIMD_COPY(LeftRightToMidSide)(float* mid, float* side, const float* left, const float* right, int count) {
  ForEachLevel<16, 32>(count, [=](auto k, int i) {
    using K = decltype(k);
    const typename K::F l = K::Load(left + i), r = K::Load(right + i), half = K::Set(0.5f);
    K::Store(mid + i, K::Mul(K::Add(l, r), half));
    K::Store(side + i, K::Mul(K::Sub(l, r), half));
  });
}

void ZSIMD_COPY(MidSideToLeftRight)(float* left, float* right, const float* mid, const float* side, int count) {
  ForEachLevel<16, 32>(count, [=](auto k, int i) {
    using K = decltype(k);
    const typename K::F m = K::Load(mid + i), s = K::Load(side + i);
    K::Store(left + i, K::Add(m, s));
    K::Store(right + i, K::Sub(m, s));
  });
}
