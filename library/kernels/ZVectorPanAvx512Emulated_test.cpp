// The AVX-512 body of ZVectorPan.h on 256-bit halves (ZSimd.h), for the copy tests.
#pragma GCC target("avx2,fma")
#define ZSIMD_AVX512_EMULATED 1
#include "library/kernels/ZSimd.h"
#include "library/kernels/ZVectorPanSimd.h"
