// ZVectorArithmetic.h
//
// Element-wise kernels over blocks of floats or doubles: the affine map that turns
// normalised positions into values (out = in * scale + offset) and the fourth power that
// the fourth-root value curves use on their way back. The double forms are the
// value-mapping kernels ScaleOffsetDouble and FourthPowerDouble (ZVectorValueMapping.h);
// the float forms are in ZVectorMaps.h and ZVectorProducts.h. Each is called through a
// kernel pointer resolved on first use.
//
//   ScaleAndOffset(block, block, n, float(max - min), float(min));   // in place
//   FourthPower(positions, positions, n);
//
// `out` may be `in`; arrays that overlap at an offset are not supported. A count of 0 or
// less writes nothing. Real-time safe: no allocation, no lock, any thread.
#pragma once

#include "library/kernels/ZVectorMaps.h"
#include "library/kernels/ZVectorProducts.h"
#include "library/kernels/ZVectorValueMapping.h"

// out[i] = in[i] * scale + offset (the float overload is in ZVectorMaps.h).
inline void ScaleAndOffset(double* out, const double* in, int count, double scale, double offset) {
  ScaleOffsetDouble(out, in, count, scale, offset);
}

// out[i] = (in[i] * in[i]) * (in[i] * in[i]) (the float overload is in ZVectorProducts.h).
inline void FourthPower(double* out, const double* in, int count) {
  FourthPowerDouble(out, in, count);
}
