/*
 * Adds a direct FIR convolution to out in plain scalar code, in the grouping that the SSE2 copy
 * repeats.
 */
#include "library/kernels/ZVectorConvolve.h"

#include <cassert>

SORVELIN_KERNEL_POINTER(ZConvolveAccumulateFn, ConvolveAccumulate, ConvolveAccumulateSse2, ConvolveAccumulateAvx2,
                        ConvolveAccumulateAvx512);

void ConvolveAccumulateScalar(const float* x, float* out, int count, const float* h, int taps) {
  assert(taps <= 0 || taps % 4 == 0);
  if (count <= 0 || taps <= 0) return;
  // A count of 11 gives q = 8, leaving outputs 8 to 10 to the last loop.
  const int q = count - count % 4;
  for (int k = 0; k + 4 <= taps; k += 4) {
    const float h0 = h[k], h1 = h[k + 1], h2 = h[k + 2], h3 = h[k + 3];
    for (int i = 0; i < q; ++i) {
      const float p0 = h0 * x[i - k], p1 = h1 * x[i - k - 1], p2 = h2 * x[i - k - 2], p3 = h3 * x[i - k - 3];
      // Floating-point sums depend on their order, so regrouping these would break the bit-for-bit
      // match with the SSE2 copy.
      const float own = out[i] + p0;
      const float pair = p2 + p1;
      const float three = pair + own;
      out[i] = three + p3;
    }
  }
  for (int k = 0; k < taps; ++k) {
    for (int i = q; i < count; ++i) {
      const float p = h[k] * x[i - k];
      out[i] = out[i] + p;
    }
  }
}
