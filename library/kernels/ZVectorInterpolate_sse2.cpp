// Builds the SSE2 copies; ZSimd.h needs the macro defined first.
#define ZSIMD_SSE2 1
#include "library/kernels/ZSimd.h"
#include "library/kernels/ZVectorInterpolateSimd.h"
