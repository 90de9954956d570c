// The AVX-512 body of ZVectorInterpolate.h on 256-bit halves (ZSimd.h), for the copy tests.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC target("avx2,fma")
#endif
// Set ahead of the includes so the body converts fraction words through UnsignedToFloat, not
// _mm256_cvtepu32_ps, which needs AVX-512.
#define ZSIMD_AVX512_EMULATED 1
#include "library/kernels/ZSimd.h"
#include "library/kernels/ZVectorInterpolate.h"

// Takes groups of 8, then 4, then singles: 13 positions run as 8 + 4 + 1.
void ResampleCubicAtPositionsAvx512Emulated(CubicSourceRef source, float* out, const ResamplePosition* positions,
                                            int count);
// Shares ResampleCubicWith, so only the position reader differs between copies.
void ResampleCubicAvx512Emulated(float* out, int count, const float* source, int length, double start, double step);

#include "library/kernels/ZVectorInterpolateSimd.h"

#if defined(__clang__)
#pragma clang attribute pop
#endif
