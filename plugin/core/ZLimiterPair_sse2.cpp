// Builds the SSE2 copy of the limiter pair; the macro must precede both includes to affect them.
#define ZSIMD_SSE2 1
#include "library/kernels/ZSimd.h"
#include "plugin/core/ZLimiterPairSimd.h"
