#include "library/kernels/ZSpectralTilt.h"

#include <cmath>

SORVELIN_KERNEL_POINTER(ZApplySpectralTiltFn, ApplySpectralTilt, ApplySpectralTiltSse2, ApplySpectralTiltAvx2,
                        ApplySpectralTiltAvx512);

float zkernels_detail::SpectralTiltGain(double ratio, float exponent) {
  float f = float(ratio);
  f = f > 1.0f ? f : 1.0f;
  const float p = float(std::log(double(f)) * double(exponent));
  return float(std::exp(double(p)));
}

void ApplySpectralTiltScalar(float* dst, const float* src, int count, double tilt, double rate) {
  if (count <= 0) return;
  const float k = float(tilt * zkernels_detail::kTiltExponentPerDecibel);
  const double scale = rate / (40.0 * double(count));
  for (int i = 0; i < count; ++i) dst[i] = zkernels_detail::SpectralTiltGain(double(i) * scale, k) * src[i];
}
