// The AVX-512 body of ZSpectralTilt.h on 256-bit halves (ZSimd.h), for the copy tests.
#pragma GCC target("avx2,fma")
#define ZSIMD_AVX512_EMULATED 1
#include "library/kernels/ZSimd.h"
#include "library/kernels/ZSpectralTilt.h"

void ApplySpectralTiltAvx512Emulated(float* dst, const float* src, int count, double tilt, double rate);

#include "library/kernels/ZSpectralTiltSimd.h"
