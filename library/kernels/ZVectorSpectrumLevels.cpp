/*
 * Defines the scalar magnitude and floored-logarithm loops and binds both kernels to their
 * compiled copies. The vector copies also call these loops for the elements left over after their
 * last whole vector.
 */
#include "library/kernels/ZVectorSpectrumLevels.h"

#include <bit>
#include <cmath>
#include <cstdint>

SORVELIN_KERNEL_POINTER(ZPackedMagnitudesFn, PackedMagnitudes, PackedMagnitudesSse2, PackedMagnitudesAvx2,
                        PackedMagnitudesAvx512);
SORVELIN_KERNEL_POINTER(ZLogFlooredFn, LogFloored, LogFlooredSse2, LogFlooredAvx2, LogFlooredAvx512);

void PackedMagnitudesScalar(const float* packed, float* out, int pairs, float scale) {
  for (int k = 0; k < pairs; ++k) {
    const float re = packed[2 * k], im = packed[2 * k + 1];
    const float re2 = re * re, im2 = im * im;
    out[k] = std::sqrt(re2 + im2) * scale;
  }
}

void LogFlooredScalar(float* x, int count, float floor) {
  for (int i = 0; i < count; ++i) {
    float v = x[i] > floor ? x[i] : floor;  // NaN -> floor
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    // v = m x 2^e with m in [0.5, 1).
    float e = float(int32_t(bits >> 23) - 126);
    v = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F000000u);
    // Below sqrt(1/2): 2m - 1 and e - 1, so the polynomial's argument stays small.
    if (v < 0.707106781186547524f) {
      // For an input of 8, e starts at 4 and m is 0.5; this branch makes them 3 and 0, so the
      // polynomial adds nothing and the result is 3 ln 2.
      e = e - 1.0f;
      v = (v - 1.0f) + v;
    } else {
      v = v - 1.0f;
    }
    const float z = v * v;
    float y = 7.0376836292e-2f;
    y = y * v + -1.1514610310e-1f;
    y = y * v + 1.1676998740e-1f;
    y = y * v + -1.2420140846e-1f;
    y = y * v + 1.4249322787e-1f;
    y = y * v + -1.6668057665e-1f;
    y = y * v + 2.0000714765e-1f;
    y = y * v + -2.4999993993e-1f;
    y = y * v + 3.3333331174e-1f;
    y = (y * v) * z;
    // ln 2 is split into 0.693359375 and this small negative correction. The small part is added
    // first, while y is still small, and the large part last, which preserves low bits.
    y = y + e * -2.12194440e-4f;
    y = y - z * 0.5f;
    v = v + y;
    v = v + e * 0.693359375f;
    x[i] = v;
  }
}
