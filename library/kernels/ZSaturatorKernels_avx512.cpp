// Builds the sixteen-lane routines; their selector hands out the AVX2 build's antiderivative
// routines.
#define ZSIMD_AVX512 1
#include "library/kernels/ZSimd.h"
#include "library/kernels/ZSaturatorKernelsSimd.h"
