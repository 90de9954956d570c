// ZVectorRamp.h
//
// Ramp kernels: element i of a block gets start + i * step, the ramp carried in double
// precision (a float block stores each value rounded to float). They render a value that
// moves linearly across a processing block, such as a parameter's per-sample positions.
// Each returns the value that would follow the last element (start for no elements).
// Called through kernel pointers (ZKernelResolver.h).
//
//   double next = FillRamp(positions, n, from, (to - from) / n);
//
// The float ramp runs four lanes advanced by 4 * step over whole groups of eight and
// continues one element at a time from q * step + start (the reference and the SSE2
// copy); the AVX copies step as their levels do (ZRampStages.h), which can move a value
// by one unit in the last place. Results equal start + i * step up to the rounding of the
// additions. The double ramp, FillRampDouble, is a value-mapping kernel
// (ZVectorValueMapping.h). Real-time safe: no allocation, no lock, any thread.
#pragma once

#include "library/kernels/ZKernelResolver.h"
#include "library/kernels/ZVectorValueMapping.h"

using ZVectorRampFn = double (*)(float* out, int count, double start, double step);

extern ZKernelPointer<ZVectorRampFn> g_FillRamp;

inline double FillRamp(float* out, int count, double start, double step) {
  return g_FillRamp(out, count, start, step);
}

// The written-out references, and the copies of FillRamp (ZVectorGainRampSimd.h).
double FillRampScalar(float* out, int count, double start, double step);
double FillRampSse2(float* out, int count, double start, double step);
double FillRampAvx2(float* out, int count, double start, double step);
double FillRampAvx512(float* out, int count, double start, double step);
