#include "plugin/analysis/ZSmoothingKernel.h"

#include <algorithm>
#include <cstring>

void ZSmoothingKernel::SetWidth(double width, double flatness) { filter_.Setup(width, flatness); }

const float* ZSmoothingKernel::Pad(const float* in, int32_t count) {
  const int32_t r = GetRadius();
  if (padded_.Count() < count + 2 * r) padded_.SetCount(count + 2 * r);
  float* p = padded_.Items();
  std::fill(p, p + r, in[0]);
  std::memcpy(p + r, in, size_t(count) * sizeof(float));
  std::fill(p + r + count, p + 2 * r + count, in[count - 1]);
  return p;
}

void ZSmoothingKernel::Apply(const float* in, float* out, int32_t count, bool allowFFT) {
  if (count <= 0) return;
  const int32_t r = GetRadius();
  const float* p = Pad(in, count);
  const float* t = GetTaps() + r;  // t[k], k = -r..r
  if (r <= 1) {
    // The circular filter copies at radius 1; here its three taps still apply.
    for (int32_t i = 0; i < count; ++i) {
      float sum = 0.0f;
      for (int32_t k = -r; k <= r; ++k) sum += t[k] * p[i + r + k];
      out[i] = sum;
    }
    return;
  }
  // The padded curve is longer than the kernel reaches, so the circular convolution of
  // the padded curve never wraps into the points kept.
  const int32_t padded = count + 2 * r;
  if (result_.Count() < padded) result_.SetCount(padded);
  filter_.Apply(result_.Items(), p, padded, allowFFT);
  std::memcpy(out, result_.Items() + r, size_t(count) * sizeof(float));
}

void ZSmoothingKernel::ApplyMaximized(const float* in, float* out, int32_t count) {
  if (count <= 0) return;
  const int32_t r = GetRadius();
  const float* p = Pad(in, count);
  const float* t = GetTaps() + r;
  const float centre = t[0] > 0.0f ? 1.0f / t[0] : 1.0f;  // 2v + 1
  for (int32_t i = 0; i < count; ++i) {
    float m = p[i + r] * t[0];
    for (int32_t k = 1; k <= r; ++k) m = std::max(m, std::max(p[i + r - k], p[i + r + k]) * t[k]);
    out[i] = m * centre;
  }
}
