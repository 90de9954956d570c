// ZVectorMixSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the mix kernels of ZVectorMix.h,
// compiled once per instruction set by ZVectorMix_sse2.cpp, _avx2.cpp and _avx512.cpp
// (see ZSimd.h). The SSE2 copy rounds every product as the reference does; the AVX copies
// round the first product of a weighted sum and fuse the second into it (their documents'
// order), step as their levels do (ForEachLevel, ZRampStages.h), and chain the four
// products of the cubic mix into the accumulator.
#include "library/kernels/ZRampStages.h"
#include "library/kernels/ZVectorMix.h"
#include "library/kernels/ZVectorMixWeights.h"

namespace ZSIMD_NAMESPACE {
namespace {

// a * ka + b * kb: both products rounded, then the sum (SSE2); b * kb fused into the
// rounded a * ka (AVX).
template <class K>
ZSIMD_INLINE typename K::F Blend(typename K::F a, typename K::F ka, typename K::F b, typename K::F kb) {
  if constexpr (kSse2) return K::Add(K::Mul(a, ka), K::Mul(b, kb));
  else return K::MulAdd(b, kb, K::Mul(a, ka));
}

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

void ZSIMD_COPY(MixTwo)(float* out, const float* a, const float* b, int count, float ka, float kb) {
  ForEachLevel<32, 64>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(out + i, Blend<K>(K::Load(a + i), K::Set(ka), K::Load(b + i), K::Set(kb)));
  });
}

void ZSIMD_COPY(MixTwoInPlace)(float* io, const float* b, int count, float ka, float kb) {
  ForEachLevel<16, 32>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(io + i, Blend<K>(K::Load(io + i), K::Set(ka), K::Load(b + i), K::Set(kb)));
  });
}

// SSE2: the pair's sum rounded, then added; AVX: both products fused into the sum in turn.
void ZSIMD_COPY(AddMixTwo)(float* acc, const float* a, const float* b, int count, float ka, float kb) {
  ForEachLevel<32, 64>(count, [=](auto k, int i) {
    using K = decltype(k);
    const typename K::F x = K::Load(a + i), y = K::Load(b + i), s = K::Load(acc + i);
    if constexpr (kSse2) K::Store(acc + i, K::Add(s, Blend<K>(x, K::Set(ka), y, K::Set(kb))));
    else K::Store(acc + i, K::MulAdd(y, K::Set(kb), K::MulAdd(x, K::Set(ka), s)));
  });
}

void ZSIMD_COPY(MixTwoPerSampleInPlace)(float* io, const float* b, int count, const float* wa, const float* wb) {
  ForEachLevel<16, 32>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(io + i, Blend<K>(K::Load(io + i), K::Load(wa + i), K::Load(b + i), K::Load(wb + i)));
  });
}

// Both gains carried in double. SSE2: four lanes over groups of four (the reference's
// scheme), then one element at a time from g0 + whole * dg. AVX2: lanes of 8 restarted
// after them with a fused multiply-add; AVX-512: a wide stage of 16, an 8-lane stage,
// single elements.
void ZSIMD_COPY(MixTwoRamped)(float* out, const float* a, const float* b, int count, double ga0, double dga,
                              double gb0, double dgb) {
  if (count <= 0) return;
#if defined(ZSIMD_SSE2)
  const int whole = count - count % Vec::W;
  if (whole > 0) {
    DoubleLanes<Vec::W> ga(ga0, dga), gb(gb0, dgb);
    for (int i = 0; i < whole; i += Vec::W) {
      Vec::Store(out + i, Blend<Vec>(ga.Floats(0), Vec::Load(a + i), gb.Floats(0), Vec::Load(b + i)));
      ga.Advance();
      gb.Advance();
    }
  }
  double g = whole > 0 ? double(whole) * dga + ga0 : ga0;
  double h = whole > 0 ? double(whole) * dgb + gb0 : gb0;
  for (int i = whole; i < count; ++i, g += dga, h += dgb) out[i] = Blend<One>(float(g), a[i], float(h), b[i]);
#else
  const RampSet<2> ramps{{ga0, gb0}, {dga, dgb}};
  auto visit = [=](auto k, auto r, int i) {
    using K = decltype(k);
    K::Store(out + i, Blend<K>(r[0], K::Load(a + i), r[1], K::Load(b + i)));
  };
  if constexpr (kAvx2) WalkRampsAvx2By8(count, ramps, visit);
  else WalkRampsAvx512<16, true>(count, ramps, visit);
#endif
}

// SSE2: whole vectors add (c0 p0 + c1 p1) + (c2 p2 + c3 p3), the elements after them
// (c0 p0 + c2 p2) + (c1 p1 + c3 p3), each product rounded. AVX: every vector element
// fuses c0 p0, c1 p1, c2 p2 and c3 p3 into the accumulator in turn; AVX2 single
// elements do the same, AVX-512 single elements sum ((c2 p2 + c0 p0) + c1 p1) fused
// after the first product, then add c3 p3 and the accumulator, each rounded.
void ZSIMD_COPY(AddMixFourCubic)(float* acc, const float* p0, const float* p1, const float* p2, const float* p3,
                                 int count, float t, float g0, float g1, float g2, float g3) {
  if (count <= 0) return;
  const ZCubicMixCoefficients c = CubicMixCoefficients(t, g0, g1, g2, g3);
#if defined(ZSIMD_SSE2)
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
#else
  auto chain = [=](auto k, int i) {
    using K = decltype(k);
    typename K::F s = K::MulAdd(K::Set(c.c0), K::Load(p0 + i), K::Load(acc + i));
    s = K::MulAdd(K::Set(c.c1), K::Load(p1 + i), s);
    s = K::MulAdd(K::Set(c.c2), K::Load(p2 + i), s);
    K::Store(acc + i, K::MulAdd(K::Set(c.c3), K::Load(p3 + i), s));
  };
  if constexpr (kAvx2) {
    ForEachLevel<16, 32>(count, chain);
  } else {
    int i = 0;
    for (; i + 32 <= count; i += 32) {
      chain(Vec{}, i);
      chain(Vec{}, i + 16);
    }
    for (; i + 8 <= count; i += 8) chain(Vec256{}, i);
    for (; i < count; ++i) {
      float s = One::MulAdd(c.c0, p0[i], c.c2 * p2[i]);
      s = One::MulAdd(c.c1, p1[i], s);
      s = s + c.c3 * p3[i];
      acc[i] = s + acc[i];
    }
  }
#endif
}

void ZSIMD_COPY(Accumulate)(float* acc, const float* in, int count) {
  ForEachLevel<32, 64>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(acc + i, K::Add(K::Load(acc + i), K::Load(in + i)));
  });
}

// Exact widening and one rounding per element at every level: steps of one vector
// (SSE2), 16 elements (AVX2) or 32 (AVX-512), then single elements.
void ZSIMD_COPY(AccumulateToDouble)(double* acc, const float* in, int count) {
  constexpr int kStep = kSse2 ? Vec::W : kAvx2 ? 16 : 32;
  constexpr int half = Vec::W / 2;
  int i = 0;
  for (; i + kStep <= count; i += kStep) {
    for (int u = i; u < i + kStep; u += Vec::W) {
      const Vec::F x = Vec::Load(in + u);
      Vec::StoreD(acc + u, Vec::AddD(Vec::LoadD(acc + u), Vec::LowToDouble(x)));
      Vec::StoreD(acc + u + half, Vec::AddD(Vec::LoadD(acc + u + half), Vec::HighToDouble(x)));
    }
  }
  for (; i < count; ++i) acc[i] = acc[i] + double(in[i]);
}
