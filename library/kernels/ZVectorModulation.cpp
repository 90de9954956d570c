/*
 * Defines the kernel pointers of the modulation modes and the scalar loops that set their
 * reference results. Multiply, maximum and minimum first form a target from source and running
 * value, then move the running value towards it by the amount; add and subtract scale the source
 * and apply it directly. The loops keep no state between elements or calls, and a count of 0 or
 * less skips them.
 */
#include "library/kernels/ZVectorModulation.h"


// The copies are listed by rising instruction set. All three have the same type, so a swapped pair
// would not be caught by type checking.
SORVELIN_KERNEL_POINTER(ZCombineFn, CombineMultiply, CombineMultiplySse2, CombineMultiplyAvx2, CombineMultiplyAvx512);
SORVELIN_KERNEL_POINTER(ZCombineFn, CombineAdd, CombineAddSse2, CombineAddAvx2, CombineAddAvx512);
SORVELIN_KERNEL_POINTER(ZCombineFn, CombineSubtract, CombineSubtractSse2, CombineSubtractAvx2, CombineSubtractAvx512);
SORVELIN_KERNEL_POINTER(ZCombineFn, CombineMax, CombineMaxSse2, CombineMaxAvx2, CombineMaxAvx512);
SORVELIN_KERNEL_POINTER(ZCombineFn, CombineMin, CombineMinSse2, CombineMinAvx2, CombineMinAvx512);
SORVELIN_KERNEL_POINTER(ZCombineConstantFn, CombineAddConstant, CombineAddConstantSse2,
                        CombineAddConstantAvx2, CombineAddConstantAvx512);
SORVELIN_KERNEL_POINTER(ZCombineConstantFn, CombineSubtractConstant, CombineSubtractConstantSse2,
                        CombineSubtractConstantAvx2, CombineSubtractConstantAvx512);
SORVELIN_KERNEL_POINTER(ZCombineConstantFn, CombineMaxConstant, CombineMaxConstantSse2,
                        CombineMaxConstantAvx2, CombineMaxConstantAvx512);
SORVELIN_KERNEL_POINTER(ZCombineConstantFn, CombineMinConstant, CombineMinConstantSse2,
                        CombineMinConstantAvx2, CombineMinConstantAvx512);

namespace {

// acc moved towards `target` by amount: acc + (target - acc) * amount.
inline float Towards(float acc, float target, float amount) {
  // Each step is rounded in this order; an algebraically equal form could change the last bits.
  // From 2 towards 6 by 0.25 gives 2 + 4 * 0.25 = 3.
  const float difference = target - acc;
  const float moved = difference * amount;
  return acc + moved;
}

// The source wins only when the comparison holds; ties and NaN keep the running value.
inline float Larger(float source, float running) { return source > running ? source : running; }
// Operand order matters: a NaN source fails the comparison, so the running value is returned.
inline float Smaller(float source, float running) { return source < running ? source : running; }

} // namespace

void CombineMultiplyScalar(float* acc, const float* src, int count, float amount) {
  for (int i = 0; i < count; ++i) {
    // Read once before the store, so src may be acc. With acc 2, src 0.5 and amount 0.5, the
    // product is 1 and the result 1.5.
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
  // A source that is not larger makes the target the running value itself, so a finite element
  // stays as it is.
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
  // The choice is made per element: value 3 at amount 0.5 turns 5 into 4 and leaves 1 alone.
  for (int i = 0; i < count; ++i) acc[i] = Towards(acc[i], Smaller(value, acc[i]), amount);
}
