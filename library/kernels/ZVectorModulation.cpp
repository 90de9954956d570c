#include "library/kernels/ZVectorModulation.h"


SORVELIN_KERNEL_POINTER(ZCombineFn, CombineMultiply, CombineMultiplyScalar);
SORVELIN_KERNEL_POINTER(ZCombineFn, CombineAdd, CombineAddScalar);
SORVELIN_KERNEL_POINTER(ZCombineFn, CombineSubtract, CombineSubtractScalar);
SORVELIN_KERNEL_POINTER(ZCombineFn, CombineMax, CombineMaxScalar);
SORVELIN_KERNEL_POINTER(ZCombineFn, CombineMin, CombineMinScalar);
SORVELIN_KERNEL_POINTER(ZCombineConstantFn, CombineAddConstant, CombineAddConstantScalar);
SORVELIN_KERNEL_POINTER(ZCombineConstantFn, CombineSubtractConstant, CombineSubtractConstantScalar);
SORVELIN_KERNEL_POINTER(ZCombineConstantFn, CombineMaxConstant, CombineMaxConstantScalar);
SORVELIN_KERNEL_POINTER(ZCombineConstantFn, CombineMinConstant, CombineMinConstantScalar);

namespace {

// acc moved towards `target` by amount: acc + (target - acc) * amount.
inline float Towards(float acc, float target, float amount) {
  const float difference = target - acc;
  const float moved = difference * amount;
  return acc + moved;
}

// The source wins only when the comparison holds; ties and NaN keep the running value.
inline float Larger(float source, float running) { return source > running ? source : running; }
inline float Smaller(float source, float running) { return source < running ? source : running; }

} // namespace

void CombineMultiplyScalar(float* acc, const float* src, int count, float amount) {
  for (int i = 0; i < count; ++i) {
    const float a = acc[i];
    const float product = src[i] * a;
    acc[i] = Towards(a, product, amount);
  }
}

void CombineAddScalar(float* acc, const float* src, int count, float amount) {
  for (int i = 0; i < count; ++i) {
    const float scaled = src[i] * amount;
    acc[i] = scaled + acc[i];
  }
}

void CombineSubtractScalar(float* acc, const float* src, int count, float amount) {
  for (int i = 0; i < count; ++i) {
    const float scaled = src[i] * amount;
    acc[i] = acc[i] - scaled;
  }
}

void CombineMaxScalar(float* acc, const float* src, int count, float amount) {
  for (int i = 0; i < count; ++i) acc[i] = Towards(acc[i], Larger(src[i], acc[i]), amount);
}

void CombineMinScalar(float* acc, const float* src, int count, float amount) {
  for (int i = 0; i < count; ++i) acc[i] = Towards(acc[i], Smaller(src[i], acc[i]), amount);
}

void CombineAddConstantScalar(float* acc, int count, float value, float amount) {
  const float c = value * amount;
  for (int i = 0; i < count; ++i) acc[i] = acc[i] + c;
}

void CombineSubtractConstantScalar(float* acc, int count, float value, float amount) {
  const float c = value * amount;
  for (int i = 0; i < count; ++i) acc[i] = acc[i] - c;
}

void CombineMaxConstantScalar(float* acc, int count, float value, float amount) {
  for (int i = 0; i < count; ++i) acc[i] = Towards(acc[i], Larger(value, acc[i]), amount);
}

void CombineMinConstantScalar(float* acc, int count, float value, float amount) {
  for (int i = 0; i < count; ++i) acc[i] = Towards(acc[i], Smaller(value, acc[i]), amount);
}
