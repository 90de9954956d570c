#include "library/modulation/ZGeneratorFFTFilter.h"

#include "library/kernels/ZVectorGainRamp.h"
#include "library/platform/ZRealFFT.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ZGeneratorFFTFilter::ZGeneratorFFTFilter() = default;

ZGeneratorFFTFilter::~ZGeneratorFFTFilter() = default;

bool ZGeneratorFFTFilter::Configure(const float* gains, int32_t count, int32_t order, float outputScale) {
  if (!gains || count < 1 || (count & 1) == 0 || order < 1 || order > ZRealFFTPlan::kMaxOrder) return false;
  const int32_t size = int32_t(1) << order;
  if (count > size) return false;
  std::unique_ptr<ZRealFFTPlan> plan(ZRealFFTPlan::Create(order));
  if (!plan) return false;
  n_ = (count - 1) / 2;
  order_ = order;
  blockSize_ = size;
  scale_ = outputScale;
  gains_.assign(gains, gains + count);
  // The spectrum of the gains, zero-padded to the block: packed as the transform leaves
  // it (DC and Nyquist real first, then the complex bins).
  spectrum_.assign(size_t(size), 0.0f);
  std::copy(gains, gains + count, spectrum_.begin());
  work_.assign(size_t(plan->WorkBufferBytes()) / sizeof(float) + 16, 0.0f);
  plan->Forward(spectrum_.data(), work_.data());
  input_.assign(size_t(size) + size_t(count), 0.0f);
  plan_ = std::move(plan);
  return true;
}

void ZGeneratorFFTFilter::PeriodicInput(const float* cycle, int32_t a, int32_t n, int32_t b, float* work) {
  if (!cycle || !work || a <= 0 || b <= 0) return;
  n = std::max(n, 0);
  // Index p of the block holds the cycle's sample (p - n) mod a.
  int64_t start = ((int64_t(-n) % a) + a) % a;
  for (int32_t p = 0; p < b; ++p) {
    work[p] = cycle[start];
    if (++start == a) start = 0;
  }
}

void ZGeneratorFFTFilter::FilterBlock(float* work, float* out, int32_t a) {
  if (!plan_ || !work) return;
  plan_->Forward(work, work_.data());
  // DC and Nyquist by their real gains, then the complex bins.
  work[0] *= spectrum_[0];
  work[1] *= spectrum_[1];
  for (int32_t k = 2; k + 1 < blockSize_; k += 2) {
    const float re = work[k], im = work[k + 1], gr = spectrum_[size_t(k)], gi = spectrum_[size_t(k) + 1];
    work[k] = re * gr - im * gi;
    work[k + 1] = re * gi + im * gr;
  }
  float inverseScale = 1.0f / float(blockSize_);
  if (std::fabs(double(scale_) - 1.0) >= 1e-10) inverseScale *= scale_;
  plan_->Inverse(work, work_.data(), inverseScale);
  if (!out) return;
  const int32_t count = std::clamp(a, 0, std::max(blockSize_ - 2 * n_, 0));
  std::memcpy(out, work + 2 * n_, sizeof(float) * size_t(count));
}

void ZGeneratorFFTFilter::FilterDirect(const float* in, float* out, int32_t a) {
  if (gains_.empty() || !in || !out || a <= 0) return;
  const float* source = in;
  if (in == out) {
    // Every add reads the input: keep it before the output overwrites it.
    if (input_.size() < size_t(a)) return;
    std::memcpy(input_.data(), in, sizeof(float) * size_t(a));
    source = input_.data();
  }
  for (int32_t k = 0; k < a; ++k) out[k] = source[k] * gains_[0];
  std::fill(out + a, out + a + 2 * n_, 0.0f);
  for (int32_t j = 1; j <= 2 * n_; ++j) AddScaled(out + j, source, a, gains_[size_t(j)]);
}
