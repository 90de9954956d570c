// ZVectorMapsSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the kernels of ZVectorMaps.h,
// compiled once per instruction set by ZVectorMaps_sse2.cpp, _avx2.cpp and _avx512.cpp
// (see ZSimd.h). Each step does what the scalar reference does to one element.
#include "library/kernels/ZVectorMaps.h"

namespace ZSIMD_NAMESPACE {
namespace {

template <class K>
ZSIMD_INLINE typename K::F ClampTo(typename K::F t, float lo, float hi) {
  return K::Max(K::Min(t, K::Set(hi)), K::Set(lo));
}

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

bool ZSIMD_COPY(AnyAbsAtLeast)(const float* a, int count, float threshold) {
  // Reading past the first loud element changes nothing, so whole vectors are tested.
  bool found = false;
  const int whole = count - count % (2 * Vec::W);
  for (int i = 0; i < whole && !found; i += 2 * Vec::W) {
    const Vec::F t = Vec::Set(threshold);
    found = Vec::Any(Vec::Ge(Vec::Abs(Vec::Load(a + i)), t)) ||
            Vec::Any(Vec::Ge(Vec::Abs(Vec::Load(a + i + Vec::W)), t));
  }
  for (int i = whole > 0 ? whole : 0; i < count && !found; ++i) found = One::Abs(a[i]) >= threshold;
  return found;
}

void ZSIMD_COPY(NegateInPlace)(float* a, int count) {
  ForEachLevel<32, 64>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(a + i, K::FlipSign(K::Load(a + i)));
  });
}

void ZSIMD_COPY(FractionalPart)(float* out, const float* in, int count) {
  ForEachLevel<32, 64>(count, [=](auto k, int i) {
    using K = decltype(k);
    const typename K::F x = K::Load(in + i);
    K::Store(out + i, K::Sub(x, K::Floor(x)));
  });
}

void ZSIMD_COPY(SubtractFromConstant)(float* out, const float* in, int count, float c) {
  ForEachLevel<32, 64>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(out + i, K::Sub(K::Set(c), K::Load(in + i)));
  });
}

void ZSIMD_COPY(Clamp)(float* out, const float* in, int count, float lo, float hi) {
  ForEachLevel<32, 64>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(out + i, ClampTo<K>(K::Load(in + i), lo, hi));
  });
}

void ZSIMD_COPY(OffsetAndScale)(float* out, const float* in, int count, float offset, float scale) {
  ForEachLevel<32, 64>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(out + i, K::Mul(K::Add(K::Load(in + i), K::Set(offset)), K::Set(scale)));
  });
}

void ZSIMD_COPY(OffsetScaleAndClamp)(float* out, const float* in, int count, float offset, float scale, float lo,
                                     float hi) {
  ForEachLevel<32, 64>(count, [=](auto k, int i) {
    using K = decltype(k);
    const typename K::F t = K::Mul(K::Add(K::Load(in + i), K::Set(offset)), K::Set(scale));
    K::Store(out + i, ClampTo<K>(t, lo, hi));
  });
}

void ZSIMD_COPY(ScaleAndOffset)(float* out, const float* in, int count, float scale, float offset) {
  ForEachLevel<32, 64>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(out + i, K::MulAdd(K::Load(in + i), K::Set(scale), K::Set(offset)));
  });
}
