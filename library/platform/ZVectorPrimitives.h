// ZVectorPrimitives.h
//
// Plain vector routines over float blocks that the kernels build on: square,
// multiply-accumulate, multiply by a constant, copy, an accurate sum and a lower
// threshold. SSE2 code, which every x86-64 processor runs; each call depends only on its
// arguments, allocates nothing and may run on any thread.
//
//   VectorSquare(out, in, n);                 // out[i] = in[i] * in[i]
//   VectorAddProduct(acc, x, x, n);           // acc[i] += x[i] * x[i]
//   VectorMultiplyConstantInPlace(acc, n, k); // k = 1 leaves acc, k = 0 zeros it
//
// A count of 0 or less does nothing (the sum returns 0). `out` may be `in`; arrays that
// overlap at an offset are not supported, except by VectorCopy, which moves.
#pragma once

// out[i] = in[i] * in[i].
void VectorSquare(float* out, const float* in, int count);
// acc[i] = acc[i] + a[i] * b[i], the product rounded before the sum.
void VectorAddProduct(float* acc, const float* a, const float* b, int count);
// a[i] = a[i] * k. k = 1 leaves every bit as it was; k = 0 writes +0 everywhere, also
// where a sample is infinite or NaN.
void VectorMultiplyConstantInPlace(float* a, int count, float k);
// out[i] = in[i]; the blocks may overlap.
void VectorCopy(float* out, const float* in, int count);
// The sum of the block accumulated in double precision and rounded once to float.
float VectorSumAccurate(const float* in, int count);
// a[i] = level where a[i] < level; NaN stays NaN.
void VectorThresholdLowerInPlace(float* a, int count, float level);
// out[i] = value.
void VectorFill(float* out, int count, float value);
// The smallest and the largest element (NaN elements are skipped); both 0 for an empty
// block.
void VectorMinMax(const float* in, int count, float& minimum, float& maximum);
// a[i] = sqrt(a[i]) (NaN below 0).
void VectorSqrtInPlace(float* a, int count);
// a[i] = ln(a[i]) and a[i] = exp(a[i]), each evaluated in double precision and rounded
// once.
void VectorLnInPlace(float* a, int count);
void VectorExpInPlace(float* a, int count);
