// ZVectorModulation.h
//
// Kernels that fold one modulation source into a running modulation signal with a
// combination mode and an amount: multiply, add, subtract, maximum and minimum, with the
// source as a signal or as one value for the whole block. Amount 1 applies the mode
// fully, 0 leaves the signal alone, values between blend towards the mode's result and
// negative ones move away from it. Each kernel is called through a kernel pointer
// resolved on first use; the scalar references below define the results.
//
//   CombineMultiply(signal, lfo, n, amount);
//   CombineMaxConstant(signal, n, envelopeValue, amount);
//
// Single precision, each step rounded in the order of the formula (no fused
// multiply-add) in the references and the SSE2 copies. max(s, a) is s when s > a and a
// otherwise, min(s, a) is s when s < a and a otherwise (s the source, a the running
// element), so ties and NaN comparisons keep the running element. The AVX copies follow
// their documents: the scaled sums, the multiply (d = a - s a, then a - amount d) and the
// step towards the maximum or minimum fuse their last product; the block forms take
// max(a, s) and min(a, s), so a NaN source gives NaN there (the constant forms keep the
// running element, as the reference). `src` may be `acc`; arrays that overlap at an offset are not supported.
// A count of 0 or less writes nothing. Real-time safe: no allocation, no lock, any thread.
#pragma once

#include "library/kernels/ZKernelResolver.h"

using ZCombineFn = void (*)(float* acc, const float* src, int count, float amount);
using ZCombineConstantFn = void (*)(float* acc, int count, float value, float amount);

extern ZKernelPointer<ZCombineFn> g_CombineMultiply;
extern ZKernelPointer<ZCombineFn> g_CombineAdd;
extern ZKernelPointer<ZCombineFn> g_CombineSubtract;
extern ZKernelPointer<ZCombineFn> g_CombineMax;
extern ZKernelPointer<ZCombineFn> g_CombineMin;
extern ZKernelPointer<ZCombineConstantFn> g_CombineAddConstant;
extern ZKernelPointer<ZCombineConstantFn> g_CombineSubtractConstant;
extern ZKernelPointer<ZCombineConstantFn> g_CombineMaxConstant;
extern ZKernelPointer<ZCombineConstantFn> g_CombineMinConstant;

// acc[i] = acc[i] + (src[i] * acc[i] - acc[i]) * amount.
inline void CombineMultiply(float* acc, const float* src, int count, float amount) {
  g_CombineMultiply(acc, src, count, amount);
}
// acc[i] = src[i] * amount + acc[i].
inline void CombineAdd(float* acc, const float* src, int count, float amount) {
  g_CombineAdd(acc, src, count, amount);
}
// acc[i] = acc[i] - src[i] * amount.
inline void CombineSubtract(float* acc, const float* src, int count, float amount) {
  g_CombineSubtract(acc, src, count, amount);
}
// acc[i] = acc[i] + (max(src[i], acc[i]) - acc[i]) * amount.
inline void CombineMax(float* acc, const float* src, int count, float amount) {
  g_CombineMax(acc, src, count, amount);
}
// acc[i] = acc[i] + (min(src[i], acc[i]) - acc[i]) * amount.
inline void CombineMin(float* acc, const float* src, int count, float amount) {
  g_CombineMin(acc, src, count, amount);
}
// acc[i] = acc[i] + c with c = value * amount formed once.
inline void CombineAddConstant(float* acc, int count, float value, float amount) {
  g_CombineAddConstant(acc, count, value, amount);
}
// acc[i] = acc[i] - c with c = value * amount formed once.
inline void CombineSubtractConstant(float* acc, int count, float value, float amount) {
  g_CombineSubtractConstant(acc, count, value, amount);
}
// acc[i] = acc[i] + (max(value, acc[i]) - acc[i]) * amount.
inline void CombineMaxConstant(float* acc, int count, float value, float amount) {
  g_CombineMaxConstant(acc, count, value, amount);
}
// acc[i] = acc[i] + (min(value, acc[i]) - acc[i]) * amount.
inline void CombineMinConstant(float* acc, int count, float value, float amount) {
  g_CombineMinConstant(acc, count, value, amount);
}

// The written-out references.
void CombineMultiplyScalar(float* acc, const float* src, int count, float amount);
void CombineAddScalar(float* acc, const float* src, int count, float amount);
void CombineSubtractScalar(float* acc, const float* src, int count, float amount);
void CombineMaxScalar(float* acc, const float* src, int count, float amount);
void CombineMinScalar(float* acc, const float* src, int count, float amount);
void CombineAddConstantScalar(float* acc, int count, float value, float amount);
void CombineSubtractConstantScalar(float* acc, int count, float value, float amount);
void CombineMaxConstantScalar(float* acc, int count, float value, float amount);
void CombineMinConstantScalar(float* acc, int count, float value, float amount);

// The compiled copies (ZVectorModulationSimd.h).
#define ZVECTOR_MODULATION_COPIES(S)                                                                                 \
  void CombineMultiply##S(float* acc, const float* src, int count, float amount);                                    \
  void CombineAdd##S(float* acc, const float* src, int count, float amount);                                         \
  void CombineSubtract##S(float* acc, const float* src, int count, float amount);                                    \
  void CombineMax##S(float* acc, const float* src, int count, float amount);                                         \
  void CombineMin##S(float* acc, const float* src, int count, float amount);                                         \
  void CombineAddConstant##S(float* acc, int count, float value, float amount);                                      \
  void CombineSubtractConstant##S(float* acc, int count, float value, float amount);                                 \
  void CombineMaxConstant##S(float* acc, int count, float value, float amount);                                      \
  void CombineMinConstant##S(float* acc, int count, float value, float amount);
ZVECTOR_MODULATION_COPIES(Sse2)
ZVECTOR_MODULATION_COPIES(Avx2)
ZVECTOR_MODULATION_COPIES(Avx512)
// (The macro stays defined: tests declare the AVX-512 body built on 256-bit halves with it.)
