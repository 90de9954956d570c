/*
 * Binds each kernel pointer to its SSE2, AVX2 and AVX-512 copies and defines the
 * element-by-element references.
 */
#include "library/kernels/ZVectorSafety.h"

#include <cmath>
#include <limits>

SORVELIN_KERNEL_POINTER(ZPeakMagnitudeFn, PeakMagnitude, PeakMagnitudeSse2, PeakMagnitudeAvx2, PeakMagnitudeAvx512);
SORVELIN_KERNEL_POINTER(ZClampToSafetyFn, ClampToSafety, ClampToSafetySse2, ClampToSafetyAvx2, ClampToSafetyAvx512);

float PeakMagnitudeScalar(const float* a, int count) {
  float peak = 0.0f;
  for (int i = 0; i < count; ++i) {
    const float m = std::fabs(a[i]);
    if (std::isnan(m)) return std::numeric_limits<float>::infinity();
    if (m > peak) peak = m;
  }
  return peak;
}

void ClampToSafetyScalar(float* out, const float* in, int count, float limit) {
  for (int i = 0; i < count; ++i) {
    const float v = in[i];
    // NaN fails both v <= limit and v > limit and so becomes 0. With limit 1.5, -2 passes the
    // first test, fails v >= -1.5 and becomes -1.5.
    out[i] = v <= limit ? (v >= -limit ? v : -limit) : (v > limit ? limit : 0.0f);
  }
}
