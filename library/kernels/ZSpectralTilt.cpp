/*
 * Fills the shared logarithm and power tables on first use, then computes the reference tilt bin
 * by bin: the loop passes each unclamped ratio to the gain step, which clamps it.
 */
#include "library/kernels/ZSpectralTilt.h"

#include "library/kernels/ZSpectralTiltGain.h"

#include <cmath>

SORVELIN_KERNEL_POINTER(ZApplySpectralTiltFn, ApplySpectralTilt, ApplySpectralTiltSse2, ApplySpectralTiltAvx2,
                        ApplySpectralTiltAvx512);

const zkernels_detail::ZTiltTables& zkernels_detail::TiltTables() {
  static const ZTiltTables tables = [] {
    ZTiltTables t{};
    for (int j = 0; j < 128; ++j) {
      const double inverse = 1.0 / (1.0 + j / 128.0);
      t.log[j][0] = inverse;
      // The log of the rounded reciprocal, not of 1 + j / 128, matches the factor TiltGain
      // multiplies by, so its rounding error cancels.
      t.log[j][1] = -std::log(inverse);
      t.pow2[j] = std::exp2(j / 128.0);
    }
    return t;
  }();
  return tables;
}

float zkernels_detail::SpectralTiltGain(double ratio, float exponent) {
  float f = float(ratio);
  // A NaN ratio fails the comparison and becomes 1.
  f = f > 1.0f ? f : 1.0f;
  return float(TiltGain<TiltScalar>(double(f), double(exponent), TiltTables()));
}

void ApplySpectralTiltScalar(float* dst, const float* src, int count, double tilt, double rate) {
  if (count <= 0) return;
  const float k = float(tilt * zkernels_detail::kTiltExponentPerDecibel);
  // For count 1024 and rate 48000 this is 1.171875, so bin 2 has ratio 2.34375.
  const double scale = rate / (40.0 * double(count));
  for (int i = 0; i < count; ++i) dst[i] = zkernels_detail::SpectralTiltGain(double(i) * scale, k) * src[i];
}
