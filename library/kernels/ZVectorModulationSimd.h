// ZVectorModulationSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the modulation combine kernels of
// ZVectorModulation.h, compiled once per instruction set by ZVectorModulation_sse2.cpp,
// _avx2.cpp and _avx512.cpp (see ZSimd.h). The AVX copies follow their documents: the
// block forms of the maximum and minimum compare the running value first (a NaN in
// either gives NaN), the multiply blends through two fused steps, and the levels step by
// 32 and 16 (AVX2) or 64 and 32 (AVX-512) elements for the constant and the block forms.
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
  ForEachLevel<16, 32>(count, [=](auto k, int i) {
    using K = decltype(k);
    const typename K::F a = K::Load(acc + i);
    K::Store(acc + i, Towards<K>(a, target(k, K::Load(src + i), a), amount));
  });
}

template <class Target>
ZSIMD_INLINE void CombineConstant(float* acc, int count, float value, float amount, Target&& target) {
  ForEachLevel<32, 64>(count, [=](auto k, int i) {
    using K = decltype(k);
    const typename K::F a = K::Load(acc + i);
    K::Store(acc + i, Towards<K>(a, target(k, K::Set(value), a), amount));
  });
}

// The constant forms: the source wins only when the comparison holds (ties and NaN keep
// the running value). The block forms compare the running value first at the AVX levels
// (a NaN source then wins, so the result is NaN), the source first in the SSE2 copy.
constexpr auto kLarger = [](auto k, auto source, auto running) { return decltype(k)::Max(source, running); };
constexpr auto kSmaller = [](auto k, auto source, auto running) { return decltype(k)::Min(source, running); };
constexpr auto kLargerBlock = [](auto k, auto source, auto running) {
  if constexpr (kSse2) return decltype(k)::Max(source, running);
  else return decltype(k)::Max(running, source);
};
constexpr auto kSmallerBlock = [](auto k, auto source, auto running) {
  if constexpr (kSse2) return decltype(k)::Min(source, running);
  else return decltype(k)::Min(running, source);
};

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

// SSE2: acc + (src acc - acc) amount, each step rounded. AVX: d = fma(-src, acc, acc),
// then acc = fma(-amount, d, acc).
void ZSIMD_COPY(CombineMultiply)(float* acc, const float* src, int count, float amount) {
  if constexpr (kSse2) {
    Combine(acc, src, count, amount,
            [](auto k, auto source, auto running) { return decltype(k)::Mul(source, running); });
  } else {
    ForEachLevel<16, 32>(count, [=](auto k, int i) {
      using K = decltype(k);
      const typename K::F a = K::Load(acc + i);
      const typename K::F d = K::NegMulAdd(K::Load(src + i), a, a);
      K::Store(acc + i, K::NegMulAdd(K::Set(amount), d, a));
    });
  }
}

void ZSIMD_COPY(CombineAdd)(float* acc, const float* src, int count, float amount) {
  ForEachLevel<16, 32>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(acc + i, K::MulAdd(K::Load(src + i), K::Set(amount), K::Load(acc + i)));
  });
}

void ZSIMD_COPY(CombineSubtract)(float* acc, const float* src, int count, float amount) {
  ForEachLevel<16, 32>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(acc + i, K::NegMulAdd(K::Load(src + i), K::Set(amount), K::Load(acc + i)));
  });
}

void ZSIMD_COPY(CombineMax)(float* acc, const float* src, int count, float amount) {
  Combine(acc, src, count, amount, kLargerBlock);
}

void ZSIMD_COPY(CombineMin)(float* acc, const float* src, int count, float amount) {
  Combine(acc, src, count, amount, kSmallerBlock);
}

void ZSIMD_COPY(CombineAddConstant)(float* acc, int count, float value, float amount) {
  const float c = value * amount;
  ForEachLevel<32, 64>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(acc + i, K::Add(K::Load(acc + i), K::Set(c)));
  });
}

void ZSIMD_COPY(CombineSubtractConstant)(float* acc, int count, float value, float amount) {
  const float c = value * amount;
  ForEachLevel<32, 64>(count, [=](auto k, int i) {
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
