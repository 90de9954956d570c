// ZVectorModulationSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the modulation combine kernels of
// ZVectorModulation.h, compiled once per instruction set by ZVectorModulation_sse2.cpp,
// _avx2.cpp and _avx512.cpp (see ZSimd.h).
#include "library/kernels/ZVectorModulation.h"

namespace ZSIMD_NAMESPACE {
namespace {

// acc moved towards target by amount: acc + (target - acc) * amount, the last product
// fused into the sum in the AVX kits.
template <class K>
ZSIMD_INLINE typename K::F Towards(typename K::F acc, typename K::F target, float amount) {
  return K::MulAdd(K::Sub(target, acc), K::Set(amount), acc);
}

// Folds one source into acc: target(K, source, running) gives the mode's result.
template <class Target>
ZSIMD_INLINE void Combine(float* acc, const float* src, int count, float amount, Target&& target) {
  ForEach<2>(count, [=](auto k, int i) {
    using K = decltype(k);
    const typename K::F a = K::Load(acc + i);
    K::Store(acc + i, Towards<K>(a, target(k, K::Load(src + i), a), amount));
  });
}

template <class Target>
ZSIMD_INLINE void CombineConstant(float* acc, int count, float value, float amount, Target&& target) {
  ForEach<2>(count, [=](auto k, int i) {
    using K = decltype(k);
    const typename K::F a = K::Load(acc + i);
    K::Store(acc + i, Towards<K>(a, target(k, K::Set(value), a), amount));
  });
}

// The source wins only when the comparison holds; ties and NaN keep the running value.
constexpr auto kLarger = [](auto k, auto source, auto running) { return decltype(k)::Max(source, running); };
constexpr auto kSmaller = [](auto k, auto source, auto running) { return decltype(k)::Min(source, running); };

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

void ZSIMD_COPY(CombineMultiply)(float* acc, const float* src, int count, float amount) {
  Combine(acc, src, count, amount, [](auto k, auto source, auto running) { return decltype(k)::Mul(source, running); });
}

void ZSIMD_COPY(CombineAdd)(float* acc, const float* src, int count, float amount) {
  ForEach<2>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(acc + i, K::MulAdd(K::Load(src + i), K::Set(amount), K::Load(acc + i)));
  });
}

void ZSIMD_COPY(CombineSubtract)(float* acc, const float* src, int count, float amount) {
  ForEach<2>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(acc + i, K::NegMulAdd(K::Load(src + i), K::Set(amount), K::Load(acc + i)));
  });
}

void ZSIMD_COPY(CombineMax)(float* acc, const float* src, int count, float amount) {
  Combine(acc, src, count, amount, kLarger);
}

void ZSIMD_COPY(CombineMin)(float* acc, const float* src, int count, float amount) {
  Combine(acc, src, count, amount, kSmaller);
}

void ZSIMD_COPY(CombineAddConstant)(float* acc, int count, float value, float amount) {
  const float c = value * amount;
  ForEach<2>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(acc + i, K::Add(K::Load(acc + i), K::Set(c)));
  });
}

void ZSIMD_COPY(CombineSubtractConstant)(float* acc, int count, float value, float amount) {
  const float c = value * amount;
  ForEach<2>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(acc + i, K::Sub(K::Load(acc + i), K::Set(c)));
  });
}

void ZSIMD_COPY(CombineMaxConstant)(float* acc, int count, float value, float amount) {
  CombineConstant(acc, count, value, amount, kLarger);
}

void ZSIMD_COPY(CombineMinConstant)(float* acc, int count, float value, float amount) {
  CombineConstant(acc, count, value, amount, kSmaller);
}
