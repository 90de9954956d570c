#include "library/dsp/ZSmoothingFilter.h"

#include "library/kernels/ZVectorMaps.h"
#include "library/platform/ZPackedSpectrum.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kEqual = 1e-10;
// Half-widths beyond this are refused as lengths (a period of this many values would not
// fit any transform).
constexpr double kMaxLength = 1.0e6;

int32_t PowerOfTwoAtLeast(int32_t n) {
  int32_t p = 2;
  while (p < n) p *= 2;
  return p;
}

} // namespace

ZSmoothingFilter::ZSmoothingFilter() {
  Grow(taps_, 1);
  taps_[0] = 1.0f;
}

void ZSmoothingFilter::Grow(ZAlignedArray<float>& array, int32_t count) {
  if (array.Count() < count) array.SetCount(count);
}

void ZSmoothingFilter::Setup(double length, double flatMix) {
  if (!(length >= kEqual)) length = 0.0;
  if (length > kMaxLength) length = kMaxLength;
  if (!std::isfinite(flatMix)) flatMix = 0.0;
  if (std::fabs(length - length_) < kEqual && std::fabs(flatMix - flatMix_) < kEqual) return;
  length_ = length;
  flatMix_ = flatMix;
  spectrumValid_ = false;
  if (length == 0.0) {
    halfWidth_ = 0;
    taps_[0] = 1.0f;
    return;
  }
  const int32_t e = int32_t(std::ceil(length));
  Grow(taps_, 2 * e + 1);
  halfWidth_ = e;
  double sum = 0.0;
  float* t = taps_.Items();
  for (int32_t i = -e; i <= e; ++i) {
    const double u = 2.0 * double(i) / length;
    const double tap = std::exp(-u * u);
    t[i + e] = float(tap);
    sum += tap;
  }
  if (flatMix != 0.0) {
    // Mixed towards the flat kernel, t x (1 - b) + b, by the scale-and-offset kernel; the
    // sum is then that of the mixed taps.
    ScaleAndOffset(t, t, 2 * e + 1, float(1.0 - flatMix), float(flatMix));
    sum = 0.0;
    for (int32_t i = 0; i <= 2 * e; ++i) sum += double(t[i]);
  }
  const double scale = sum != 0.0 ? 1.0 / sum : 1.0;
  for (int32_t i = 0; i <= 2 * e; ++i) t[i] = float(double(t[i]) * scale);
}

void ZSmoothingFilter::Reserve(int32_t maxHalfWidth, int32_t count) {
  maxHalfWidth = std::max(maxHalfWidth, 0);
  count = std::max(count, 1);
  Grow(taps_, 2 * maxHalfWidth + 1);
  Grow(padded_, count + 2 * maxHalfWidth);
  if (maxHalfWidth >= kDirectBelow) {
    const int32_t n = PowerOfTwoAtLeast(count + 2 * maxHalfWidth);
    if (fft_.Size < n) fft_.SetSize(n);
    Grow(spectrum_, fft_.Size);
    Grow(frame_, fft_.Size);
  }
}

void ZSmoothingFilter::PrepareSpectrum(int32_t count) {
  const int32_t e = halfWidth_;
  const int32_t needed = PowerOfTwoAtLeast(count + 2 * e);
  // A larger transform than needed serves as well: the padded frame never wraps.
  if (fft_.Size < needed) {
    fft_.SetSize(needed);
    spectrumValid_ = false;
  }
  const int32_t n = fft_.Size;
  Grow(spectrum_, n);
  Grow(frame_, n);
  if (spectrumValid_ && spectrumHalfWidth_ == e && spectrumSize_ == n) return;
  // g[m] = tap_(-m), m = -e..e, placed circularly; the kernel is symmetric.
  float* g = spectrum_.Items();
  std::memset(g, 0, sizeof(float) * size_t(n));
  const float* t = taps_.Items();
  for (int32_t m = -e; m <= e; ++m) g[(m + n) % n] = t[e - m];
  fft_.Forward(g);
  spectrumHalfWidth_ = e;
  spectrumSize_ = n;
  spectrumValid_ = true;
}

void ZSmoothingFilter::Apply(float* out, const float* in, int32_t count, bool fastAllowed) {
  if (count <= 0) return;
  const int32_t e = halfWidth_;
  if (e <= 1) {
    if (out != in) std::memmove(out, in, sizeof(float) * size_t(count));
    return;
  }
  const int32_t m = count + 2 * e;
  Grow(padded_, m);
  float* p = padded_.Items();
  // Circular padding; a kernel wider than the period wraps more than once.
  for (int32_t k = 0; k < e; ++k) p[k] = in[((k - e) % count + count) % count];
  std::memcpy(p + e, in, sizeof(float) * size_t(count));
  for (int32_t k = 0; k < e; ++k) p[e + count + k] = in[k % count];
  const float* t = taps_.Items() + e;  // t[j], j = -e..e
  if (!fastAllowed || e < kDirectBelow) {
    const float t0 = t[0];
    for (int32_t k = 0; k < count; ++k) out[k] = p[k + e] * t0;
    for (int32_t j = -e; j <= e; ++j) {
      if (j == 0) continue;
      const float tj = t[j];
      const float* q = p + e + j;
      for (int32_t k = 0; k < count; ++k) out[k] += tj * q[k];
    }
    return;
  }
  PrepareSpectrum(count);
  const int32_t n = fft_.Size;
  float* f = frame_.Items();
  std::memcpy(f, p, sizeof(float) * size_t(m));
  std::memset(f + m, 0, sizeof(float) * size_t(n - m));
  fft_.Forward(f);
  PackedSpectrumMultiply(f, f, spectrum_.Items(), n);
  fft_.Inverse(f);
  if (std::fabs(double(fft_.Scale) - 1.0) >= kEqual) {
    for (int32_t k = 0; k < n; ++k) f[k] *= fft_.Scale;
  }
  // y[k + e] = sum_j tap_j p[k + e + j].
  std::memcpy(out, f + e, sizeof(float) * size_t(count));
}
