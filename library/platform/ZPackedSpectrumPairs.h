// ZPackedSpectrumPairs.h
//
// The one body of the packed spectrum products: the written-out complex products pair by
// pair (the reference itself, and the tails of the vector copies, so that every copy
// rounds alike), and the vector loops over a kit V of one instruction set: V::kFloats
// floats per vector, V::Load, V::Store, V::Add and V::Product (complex pairs).
#pragma once

#include <cstdint>

namespace zpacked_detail {

// The pairs one at a time, compiled once, in the baseline unit (ZPackedSpectrum.cpp),
// which has no fused instruction to offer: g++ 12 at -O3 vectorises these loops in a unit
// built with FMA and fuses their products into vfmaddsub despite -ffp-contract=off, so an
// inline copy in the AVX2 unit would round its tail unlike the reference.
// out[k], out[k + 1] = a x b for the pairs from k to count.
void MultiplyPairs(float* out, const float* a, const float* b, int32_t k, int32_t count);
// acc[k], acc[k + 1] += a x b for the pairs from k to count.
void MultiplyAddPairs(float* acc, const float* a, const float* b, int32_t k, int32_t count);

// Internal linkage for the vector loops: the copies are compiled for different
// instruction sets, and no copy may end up calling another's.
namespace {

// out = a x b: the real pair, whole vectors from index 2, then the remaining pairs.
template <class V>
void Multiply(float* out, const float* a, const float* b, int32_t count) {
  if (count < 2 || count % 2 != 0) return;
  const float dc = a[0] * b[0], nyquist = a[1] * b[1];
  int32_t k = 2;
  for (; k + V::kFloats <= count; k += V::kFloats) V::Store(out + k, V::Product(V::Load(a + k), V::Load(b + k)));
  MultiplyPairs(out, a, b, k, count);
  out[0] = dc;
  out[1] = nyquist;
}

// acc += a x b, in the same order.
template <class V>
void MultiplyAdd(float* acc, const float* a, const float* b, int32_t count) {
  if (count < 2 || count % 2 != 0) return;
  const float dc = acc[0] + a[0] * b[0], nyquist = acc[1] + a[1] * b[1];
  int32_t k = 2;
  for (; k + V::kFloats <= count; k += V::kFloats) {
    V::Store(acc + k, V::Add(V::Load(acc + k), V::Product(V::Load(a + k), V::Load(b + k))));
  }
  MultiplyAddPairs(acc, a, b, k, count);
  acc[0] = dc;
  acc[1] = nyquist;
}

} // namespace
} // namespace zpacked_detail
