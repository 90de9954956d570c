// ZShapedLookupTwiceSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the shaped lookups that read the
// table twice or more per element (ZShapedLookup.h: types 17 and 24 to 29), compiled
// once per instruction set (see ZSimd.h). Types 17, 24 and 25 work in blocks of 256 with
// two scratch blocks on the stack, types 26 and 27 look the whole count up first and
// then work in such blocks, types 28 and 29 work in `out`.
#include "library/kernels/ZShapedLookup.h"
#include "library/kernels/ZShapedLookupLanes.h"

using namespace zkernels_detail;
using namespace ZSIMD_NAMESPACE;

namespace ZSIMD_NAMESPACE {
namespace {

int BlockSize(int count, int s) { return count - s < kShapedBlock ? count - s : kShapedBlock; }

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
        K::Store(a + i, UnitPosition<K>(K::Load(reading + i)));
      });
      LookUp(T, b, a, n, cubic);
      reading = b;
    }
    EachLane(n, [&](auto k, int i) {
      using K = decltype(k);
      K::Store(out + s + i, Blend<K>(K::Load(out + s + i), K::Load(b + i), ParamsAt<K>(param, s + i, shift)));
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
      K::Store(out + i, SpanPosition<K>(K::Load(out + i), depth(k, ParamsAt<K>(param, i, shift))));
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
      [](auto k, auto y, auto r, auto c) { return Blend<decltype(k)>(y, r, c); });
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
      [](auto k, auto y, auto r, auto c) { return ReverseProduct<decltype(k)>(y, r, c); });
}

ZSHAPED_COPY(SelfMix) { SelfMix(table, out, x, param, shift, count, cubic, 1); }

ZSHAPED_COPY(SelfMixTwice) { SelfMix(table, out, x, param, shift, count, cubic, 2); }

ZSHAPED_COPY(SelfModulate) {
  SelfModulate(table, out, x, param, shift, count, cubic, 1,
               [](auto k, auto c) { return SelfModulateDepth<decltype(k)>(c); });
}

ZSHAPED_COPY(SelfModulateTwice) {
  SelfModulate(table, out, x, param, shift, count, cubic, 2,
               [](auto k, auto c) { return SelfModulateTwiceDepth<decltype(k)>(c); });
}
