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
// multiply-add). max(s, a) is s when s > a and a otherwise, min(s, a) is s when s < a and
// a otherwise (s the source, a the running element), so ties and NaN comparisons keep the
// running element. `src` may be `acc`; arrays that overlap at an offset are not supported.
// A count of 0 or less writes nothing. Real-time safe: no allocation, no lock, any thread.
#pragma once

#include <atomic>

using ZCombineFn = void (*)(float* acc, const float* src, int count, float amount);
using ZCombineConstantFn = void (*)(float* acc, int count, float value, float amount);

extern std::atomic<ZCombineFn> g_CombineMultiply;
extern std::atomic<ZCombineFn> g_CombineAdd;
extern std::atomic<ZCombineFn> g_CombineSubtract;
extern std::atomic<ZCombineFn> g_CombineMax;
extern std::atomic<ZCombineFn> g_CombineMin;
extern std::atomic<ZCombineConstantFn> g_CombineAddConstant;
extern std::atomic<ZCombineConstantFn> g_CombineSubtractConstant;
extern std::atomic<ZCombineConstantFn> g_CombineMaxConstant;
extern std::atomic<ZCombineConstantFn> g_CombineMinConstant;

// acc[i] = acc[i] + (src[i] * acc[i] - acc[i]) * amount.
inline void CombineMultiply(float* acc, const float* src, int count, float amount) {
  g_CombineMultiply.load(std::memory_order_relaxed)(acc, src, count, amount);
}
// acc[i] = src[i] * amount + acc[i].
inline void CombineAdd(float* acc, const float* src, int count, float amount) {
  g_CombineAdd.load(std::memory_order_relaxed)(acc, src, count, amount);
}
// acc[i] = acc[i] - src[i] * amount.
inline void CombineSubtract(float* acc, const float* src, int count, float amount) {
  g_CombineSubtract.load(std::memory_order_relaxed)(acc, src, count, amount);
}
// acc[i] = acc[i] + (max(src[i], acc[i]) - acc[i]) * amount.
inline void CombineMax(float* acc, const float* src, int count, float amount) {
  g_CombineMax.load(std::memory_order_relaxed)(acc, src, count, amount);
}
// acc[i] = acc[i] + (min(src[i], acc[i]) - acc[i]) * amount.
inline void CombineMin(float* acc, const float* src, int count, float amount) {
  g_CombineMin.load(std::memory_order_relaxed)(acc, src, count, amount);
}
// acc[i] = acc[i] + c with c = value * amount formed once.
inline void CombineAddConstant(float* acc, int count, float value, float amount) {
  g_CombineAddConstant.load(std::memory_order_relaxed)(acc, count, value, amount);
}
// acc[i] = acc[i] - c with c = value * amount formed once.
inline void CombineSubtractConstant(float* acc, int count, float value, float amount) {
  g_CombineSubtractConstant.load(std::memory_order_relaxed)(acc, count, value, amount);
}
// acc[i] = acc[i] + (max(value, acc[i]) - acc[i]) * amount.
inline void CombineMaxConstant(float* acc, int count, float value, float amount) {
  g_CombineMaxConstant.load(std::memory_order_relaxed)(acc, count, value, amount);
}
// acc[i] = acc[i] + (min(value, acc[i]) - acc[i]) * amount.
inline void CombineMinConstant(float* acc, int count, float value, float amount) {
  g_CombineMinConstant.load(std::memory_order_relaxed)(acc, count, value, amount);
}

// The portable reference variants.
void CombineMultiplyScalar(float* acc, const float* src, int count, float amount);
void CombineAddScalar(float* acc, const float* src, int count, float amount);
void CombineSubtractScalar(float* acc, const float* src, int count, float amount);
void CombineMaxScalar(float* acc, const float* src, int count, float amount);
void CombineMinScalar(float* acc, const float* src, int count, float amount);
void CombineAddConstantScalar(float* acc, int count, float value, float amount);
void CombineSubtractConstantScalar(float* acc, int count, float value, float amount);
void CombineMaxConstantScalar(float* acc, int count, float value, float amount);
void CombineMinConstantScalar(float* acc, int count, float value, float amount);
