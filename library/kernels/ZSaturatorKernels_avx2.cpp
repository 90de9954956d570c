// Builds the eight-lane routines, plus the antiderivative ones both AVX levels share.
#define ZSIMD_AVX2 1
#include "library/kernels/ZSimd.h"
#include "library/kernels/ZSaturatorKernelsSimd.h"
