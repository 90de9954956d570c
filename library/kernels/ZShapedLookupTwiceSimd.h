// ZShapedLookupTwiceSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the shaped lookups that read the
// table twice or more per element (ZShapedLookup.h: types 17 and 24 to 29), compiled in
// the translation units of ZShapedLookupSimd.h. Types 17, 24 and 25 work in blocks of 256
// with two scratch blocks on the stack, types 26 and 27 look the whole count up first and
// then work in such blocks, types 28 and 29 work in `out`.
#include "library/kernels/ZShapedLookup.h"
#include "library/kernels/ZShapedLookupLanes.h"

using namespace zkernels_detail;
using namespace ZSIMD_NAMESPACE;

namespace ZSIMD_NAMESPACE {
namespace {

int BlockSize(int count, int s) { return count - s < kShapedBlock ? count - s : kShapedBlock; }

// The combining steps: the SSE2 copy rounds as the reference; the AVX levels fuse them, the
// same steps in every path (lanes and single elements alike).
template <class K>
ZSIMD_INLINE typename K::F FusedMulAdd(typename K::F a, typename K::F b, typename K::F c) {
  if constexpr (K::W == 1) return __builtin_fmaf(a, b, c);
  else return K::MulAdd(a, b, c);
}

// c - a b, fused.
template <class K>
ZSIMD_INLINE typename K::F FusedNegMulAdd(typename K::F a, typename K::F b, typename K::F c) {
  if constexpr (K::W == 1) return __builtin_fmaf(-a, b, c);
  else return K::NegMulAdd(a, b, c);
}

// Types 17, 26 and 27: (r - y) c + y.
template <class K>
ZSIMD_INLINE typename K::F LevelBlend(typename K::F y, typename K::F r, typename K::F c) {
  if constexpr (kSse2) return Blend<K>(y, r, c);
  else return FusedMulAdd<K>(K::Sub(r, y), c, y);
}

// Type 25: y - (y - r y) c, both steps fused.
template <class K>
ZSIMD_INLINE typename K::F LevelReverseProduct(typename K::F y, typename K::F r, typename K::F c) {
  if constexpr (kSse2) return ReverseProduct<K>(y, r, c);
  else return FusedNegMulAdd<K>(FusedNegMulAdd<K>(r, y, y), c, y);
}

// Types 26 and 27's reading as a position: fused v 0.5 + 0.5, then at most 1 (NaN gives 1),
// then at least 0.
template <class K>
ZSIMD_INLINE typename K::F LevelUnitPosition(typename K::F v) {
  if constexpr (kSse2) return UnitPosition<K>(v);
  else return K::Max(K::Min(FusedMulAdd<K>(v, K::Set(0.5f), K::Set(0.5f)), K::Set(1.0f)), K::Set(0.0f));
}

// Types 28 and 29: the reading clamped to -1..1 (at the AVX levels a NaN gives -1, the
// minimum taking 1 first), then fused v s + s.
template <class K>
ZSIMD_INLINE typename K::F LevelSpanPosition(typename K::F v, typename K::F depth) {
  if constexpr (kSse2) return SpanPosition<K>(v, depth);
  else return FusedMulAdd<K>(K::Max(K::Min(K::Set(1.0f), v), K::Set(-1.0f)), depth, depth);
}

// The depths fused((c c) k + 0.5): k = 8 for type 28, 2 for type 29.
template <class K, int kTimes>
ZSIMD_INLINE typename K::F LevelDepth(typename K::F c) {
  if constexpr (kSse2) return kTimes == 8 ? SelfModulateDepth<K>(c) : SelfModulateTwiceDepth<K>(c);
  else return FusedMulAdd<K>(K::Mul(c, c), K::Set(float(kTimes)), K::Set(0.5f));
}

// Per block: A = position(K, x, c), out = L(x), B = L(A), out = combine(K, out, B, c).
template <class Position, class Combine>
ZSIMD_INLINE void ReadTwiceInBlocks(const float* T, float* out, const float* x, const float* param, int shift,
                                    int count, bool cubic, Position position, Combine combine) {
  alignas(64) float a[kShapedBlock], b[kShapedBlock];
  for (int s = 0; s < count; s += kShapedBlock) {
    const int n = BlockSize(count, s);
    EachLane(n, [&](auto k, int i) {
      using K = decltype(k);
      K::Store(a + i, position(k, K::Load(x + s + i), ParamsAt<K>(param, s + i, shift)));
    });
    LookUp(T, out + s, x + s, n, cubic);
    LookUp(T, b, a, n, cubic);
    EachLane(n, [&](auto k, int i) {
      using K = decltype(k);
      K::Store(out + s + i, combine(k, K::Load(out + s + i), K::Load(b + i), ParamsAt<K>(param, s + i, shift)));
    });
  }
}

// Types 26 and 27: out = L(x); per block the reading mapped onto one period and read again
// `rounds` times, then blended in by c.
ZSIMD_INLINE void SelfMix(const float* T, float* out, const float* x, const float* param, int shift, int count,
                          bool cubic, int rounds) {
  assert(ParamApart(out, param, shift, count));
  LookUp(T, out, x, count, cubic);
  alignas(64) float a[kShapedBlock], b[kShapedBlock];
  for (int s = 0; s < count; s += kShapedBlock) {
    const int n = BlockSize(count, s);
    const float* reading = out + s;
    for (int round = 0; round < rounds; ++round) {
      EachLane(n, [&](auto k, int i) {
        using K = decltype(k);
        K::Store(a + i, LevelUnitPosition<K>(K::Load(reading + i)));
      });
      LookUp(T, b, a, n, cubic);
      reading = b;
    }
    EachLane(n, [&](auto k, int i) {
      using K = decltype(k);
      K::Store(out + s + i, LevelBlend<K>(K::Load(out + s + i), K::Load(b + i), ParamsAt<K>(param, s + i, shift)));
    });
  }
}

// Types 28 and 29: out = L(x), then `rounds` times out = L(g(out, depth(c))) in place.
template <class Depth>
ZSIMD_INLINE void SelfModulate(const float* T, float* out, const float* x, const float* param, int shift, int count,
                               bool cubic, int rounds, Depth depth) {
  assert(ParamApart(out, param, shift, count));
  LookUp(T, out, x, count, cubic);
  if (count <= 0) return;
  for (int round = 0; round < rounds; ++round) {
    EachLane(count, [&](auto k, int i) {
      using K = decltype(k);
      K::Store(out + i, LevelSpanPosition<K>(K::Load(out + i), depth(k, ParamsAt<K>(param, i, shift))));
    });
    LookUp(T, out, out, count, cubic);
  }
}

} // namespace
} // namespace ZSIMD_NAMESPACE

#define ZSHAPED_COPY(Name)                                                                                       \
  void ZSIMD_COPY(ShapedLookup##Name)(WaveTableRef table, float* out, const float* x, const float* param,        \
                                      int shift, int count, bool cubic)

ZSHAPED_COPY(ReverseMix) {
  ReadTwiceInBlocks(
      table, out, x, param, shift, count, cubic, [](auto k, auto p, auto) { return Mirror<decltype(k)>(p); },
      [](auto k, auto y, auto r, auto c) { return LevelBlend<decltype(k)>(y, r, c); });
}

ZSHAPED_COPY(ShiftedProduct) {
  assert(ParamApart(out, param, shift, count));
  ReadTwiceInBlocks(
      table, out, x, param, shift, count, cubic, [](auto k, auto p, auto c) { return decltype(k)::Add(p, c); },
      [](auto k, auto y, auto r, auto) { return decltype(k)::Mul(y, r); });
}

ZSHAPED_COPY(ReverseProduct) {
  assert(ParamApart(out, param, shift, count));
  ReadTwiceInBlocks(
      table, out, x, param, shift, count, cubic, [](auto k, auto p, auto) { return Mirror<decltype(k)>(p); },
      [](auto k, auto y, auto r, auto c) { return LevelReverseProduct<decltype(k)>(y, r, c); });
}

ZSHAPED_COPY(SelfMix) { SelfMix(table, out, x, param, shift, count, cubic, 1); }

ZSHAPED_COPY(SelfMixTwice) { SelfMix(table, out, x, param, shift, count, cubic, 2); }

ZSHAPED_COPY(SelfModulate) {
  SelfModulate(table, out, x, param, shift, count, cubic, 1,
               [](auto k, auto c) { return LevelDepth<decltype(k), 8>(c); });
}

ZSHAPED_COPY(SelfModulateTwice) {
  SelfModulate(table, out, x, param, shift, count, cubic, 2,
               [](auto k, auto c) { return LevelDepth<decltype(k), 2>(c); });
}

#undef ZSHAPED_COPY
