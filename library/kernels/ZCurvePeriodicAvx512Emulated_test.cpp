// The AVX-512 body of the power and periodic curve segment kernels on 256-bit halves (ZSimd.h), for
// the copy tests.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC target("avx2,fma")
#endif
#define ZSIMD_AVX512_EMULATED 1
#include "library/kernels/ZSimd.h"
#include "library/kernels/ZSimdDouble.h"
#include "library/kernels/ZVectorRamp.h"
#include "library/kernels/ZVectorValueMapping.h"

// The ramps the body fills its positions with: the bodies on halves of those kernels.
double FillRampAvx512Emulated(float* out, int count, double start, double step);
ZVECTOR_VALUE_MAPPING_KERNELS(Avx512Emulated)

#include "library/kernels/ZCurvePeriodicSimd.h"

#if defined(__clang__)
#pragma clang attribute pop
#endif
