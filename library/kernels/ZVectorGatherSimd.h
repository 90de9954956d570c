// ZVectorGatherSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the kernels of ZVectorGather.h,
// compiled once per instruction set (see ZSimd.h). Strides 2 and 4 gather a vector of
// outputs from consecutive input vectors by shuffles; every other stride builds it from
// single loads (for stride 8 the cascade of shuffles costs more than the loads). No copy reads past in[(count - 1) * stride], and each step loads all its
// inputs before it stores, which keeps the in-place compaction correct.
#include "library/kernels/ZVectorGather.h"
#include "library/platform/ZVectorPrimitives.h"

#include <cstddef>

namespace ZSIMD_NAMESPACE {
namespace {

using V = Stream;

ZSIMD_INLINE V::F Evens(V::F a, V::F b) {
  V::F evens, odds;
  V::EvensOdds(a, b, evens, odds);
  return evens;
}

// in[0], in[Stride], ... in[(W - 1) * Stride], reading in[0 .. W * Stride - 1].
template <int Stride>
ZSIMD_INLINE V::F GatherVector(const float* in) {
  if constexpr (Stride == 1) {
    return V::Load(in);
  } else {
    return Evens(GatherVector<Stride / 2>(in), GatherVector<Stride / 2>(in + V::W * Stride / 2));
  }
}

template <bool Add>
ZSIMD_INLINE void Put(float* out, float value) {
  out[0] = Add ? out[0] + value : value;
}

// Vector steps while at least one output is left behind for the one-at-a-time tail: a
// step reads up to in[(i + W) * Stride - 1], which lies before in[(count - 1) * Stride]
// only when i + W < count.
template <bool Add, int Stride>
ZSIMD_INLINE void GatherShuffled(float* out, const float* in, int count) {
  int i = 0;
  for (; i + V::W < count; i += V::W) {
    const V::F g = GatherVector<Stride>(in + ptrdiff_t(i) * Stride);
    V::Store(out + i, Add ? V::Add(V::Load(out + i), g) : g);
  }
  for (; i < count; ++i) Put<Add>(out + i, in[ptrdiff_t(i) * Stride]);
}

// A vector of outputs from W single loads, then the rest one by one.
template <bool Add>
ZSIMD_INLINE void GatherAnyStride(float* out, const float* in, int count, int stride) {
  const ptrdiff_t s = stride;
  int i = 0;
  for (; i + V::W <= count; i += V::W) {
    const V::F g = V::LoadStrided(in + ptrdiff_t(i) * s, s);
    V::Store(out + i, Add ? V::Add(V::Load(out + i), g) : g);
  }
  for (; i < count; ++i) Put<Add>(out + i, in[ptrdiff_t(i) * s]);
}

template <bool Add>
ZSIMD_INLINE void Gather(float* out, const float* in, int count, int stride) {
  if (count <= 0) return;
  switch (stride) {
  case 1:
    if constexpr (Add) {
      ForEach<2>(count, [=](auto k, int i) {
        using K = decltype(k);
        K::Store(out + i, K::Add(K::Load(out + i), K::Load(in + i)));
      });
    } else {
      VectorCopy(out, in, count);
    }
    return;
  case 2:
    GatherShuffled<Add, 2>(out, in, count);
    return;
  case 4:
    // The SSE2 copy's four-wide steps lose to an element loop when they also add.
    if (Add && kSse2) break;
    GatherShuffled<Add, 4>(out, in, count);
    return;
  default:
    break;
  }
  if (Add && kSse2) {
    for (int i = 0; i < count; ++i) out[i] = out[i] + in[ptrdiff_t(i) * stride];
    return;
  }
  GatherAnyStride<Add>(out, in, count, stride);
}

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

void ZSIMD_COPY(DeinterleaveStereo)(float* left, float* right, const float* in, int count) {
  const int frames = count / 2;
  int i = 0;
  for (; i + 2 * V::W <= frames; i += 2 * V::W) {
    V::F l0, r0, l1, r1;
    V::EvensOdds(V::Load(in + 2 * i), V::Load(in + 2 * i + V::W), l0, r0);
    V::EvensOdds(V::Load(in + 2 * i + 2 * V::W), V::Load(in + 2 * i + 3 * V::W), l1, r1);
    V::Store(left + i, l0);
    V::Store(left + i + V::W, l1);
    V::Store(right + i, r0);
    V::Store(right + i + V::W, r1);
  }
  for (; i < frames; ++i) {
    left[i] = in[2 * i];
    right[i] = in[2 * i + 1];
  }
}

void ZSIMD_COPY(GatherStrided)(float* out, const float* in, int count, int stride) {
  Gather<false>(out, in, count, stride);
}

void ZSIMD_COPY(GatherStridedAdd)(float* out, const float* in, int count, int stride) {
  Gather<true>(out, in, count, stride);
}
