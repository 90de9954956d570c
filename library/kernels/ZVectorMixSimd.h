// ZVectorMixSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the mix kernels of ZVectorMix.h,
// compiled once per instruction set by ZVectorMix_sse2.cpp, _avx2.cpp and _avx512.cpp
// (see ZSimd.h).
#include "library/kernels/ZVectorMix.h"
#include "library/kernels/ZVectorMixWeights.h"

namespace ZSIMD_NAMESPACE {
namespace {

// a * ka + b * kb: both products rounded, then the sum (the first product fused in the
// AVX kits).
template <class K>
ZSIMD_INLINE typename K::F Blend(typename K::F a, typename K::F ka, typename K::F b, typename K::F kb) {
  return K::MulAdd(a, ka, K::Mul(b, kb));
}

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

void ZSIMD_COPY(MixTwo)(float* out, const float* a, const float* b, int count, float ka, float kb) {
  ForEach<2>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(out + i, Blend<K>(K::Load(a + i), K::Set(ka), K::Load(b + i), K::Set(kb)));
  });
}

void ZSIMD_COPY(MixTwoInPlace)(float* io, const float* b, int count, float ka, float kb) {
  ForEach<2>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(io + i, Blend<K>(K::Load(io + i), K::Set(ka), K::Load(b + i), K::Set(kb)));
  });
}

void ZSIMD_COPY(AddMixTwo)(float* acc, const float* a, const float* b, int count, float ka, float kb) {
  ForEach<2>(count, [=](auto k, int i) {
    using K = decltype(k);
    const typename K::F pair = Blend<K>(K::Load(a + i), K::Set(ka), K::Load(b + i), K::Set(kb));
    K::Store(acc + i, K::Add(K::Load(acc + i), pair));
  });
}

void ZSIMD_COPY(MixTwoPerSampleInPlace)(float* io, const float* b, int count, const float* wa, const float* wb) {
  ForEach<2>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(io + i, Blend<K>(K::Load(io + i), K::Load(wa + i), K::Load(b + i), K::Load(wb + i)));
  });
}

// Both gains carried in double: four lanes over groups of four in the SSE2 copy (the
// reference's scheme), one lane per element of a group of two vectors in the AVX copies;
// then one element at a time from g0 + whole * dg.
void ZSIMD_COPY(MixTwoRamped)(float* out, const float* a, const float* b, int count, double ga0, double dga,
                              double gb0, double dgb) {
  if (count <= 0) return;
  constexpr int kGroup = kSse2 ? Vec::W : 2 * Vec::W;
  const int whole = count - count % kGroup;
  if (whole > 0) {
    DoubleLanes<kGroup> ga(ga0, dga), gb(gb0, dgb);
    for (int i = 0; i < whole; i += kGroup) {
      for (int v = 0; v < kGroup / Vec::W; ++v) {
        const int j = i + v * Vec::W;
        Vec::Store(out + j, Blend<Vec>(ga.Floats(v), Vec::Load(a + j), gb.Floats(v), Vec::Load(b + j)));
      }
      ga.Advance();
      gb.Advance();
    }
  }
  double g = whole > 0 ? double(whole) * dga + ga0 : ga0;
  double h = whole > 0 ? double(whole) * dgb + gb0 : gb0;
  for (int i = whole; i < count; ++i, g += dga, h += dgb) out[i] = Blend<One>(float(g), a[i], float(h), b[i]);
}

// Whole vectors add (c0 p0 + c1 p1) + (c2 p2 + c3 p3), the elements after them
// (c0 p0 + c2 p2) + (c1 p1 + c3 p3); the two orders can differ in the last bit.
void ZSIMD_COPY(AddMixFourCubic)(float* acc, const float* p0, const float* p1, const float* p2, const float* p3,
                                 int count, float t, float g0, float g1, float g2, float g3) {
  if (count <= 0) return;
  const ZCubicMixCoefficients c = CubicMixCoefficients(t, g0, g1, g2, g3);
  const int whole = count - count % Vec::W;
  const Vec::F c0 = Vec::Set(c.c0), c1 = Vec::Set(c.c1), c2 = Vec::Set(c.c2), c3 = Vec::Set(c.c3);
  for (int i = 0; i < whole; i += Vec::W) {
    const Vec::F sum = Vec::Add(Blend<Vec>(c0, Vec::Load(p0 + i), c1, Vec::Load(p1 + i)),
                                Blend<Vec>(c2, Vec::Load(p2 + i), c3, Vec::Load(p3 + i)));
    Vec::Store(acc + i, Vec::Add(Vec::Load(acc + i), sum));
  }
  for (int i = whole; i < count; ++i) {
    const float sum = Blend<One>(c.c0, p0[i], c.c2, p2[i]) + Blend<One>(c.c1, p1[i], c.c3, p3[i]);
    acc[i] = acc[i] + sum;
  }
}

void ZSIMD_COPY(Accumulate)(float* acc, const float* in, int count) {
  ForEach<2>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(acc + i, K::Add(K::Load(acc + i), K::Load(in + i)));
  });
}

void ZSIMD_COPY(AccumulateToDouble)(double* acc, const float* in, int count) {
  using S = Stream;
  constexpr int half = S::W / 2;
  int i = 0;
  for (; i + S::W <= count; i += S::W) {
    const S::F x = S::Load(in + i);
    S::StoreD(acc + i, S::AddD(S::LoadD(acc + i), S::LowToDouble(x)));
    S::StoreD(acc + i + half, S::AddD(S::LoadD(acc + i + half), S::HighToDouble(x)));
  }
  for (; i < count; ++i) acc[i] = acc[i] + double(in[i]);
}
