#include "library/platform/ZRealFFT.h"

#include "library/platform/ZProcessorFeatures.h"
#include "library/platform/ZRealFFTStages.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace {

using Scalar = zfft_detail::Stages<zfft_detail::ScalarTraits>;

void ForwardScalar(const ZRealFFTTables& t, float* data, float* work) { Scalar::Forward(t, data, work); }
void InverseScalar(const ZRealFFTTables& t, float* data, float* work, float scale) {
  Scalar::Inverse(t, data, work, scale);
}

int32_t DetectLevel() {
  // The AVX2 copy uses fused multiply-adds: the dispatch level 8 includes them.
  return DetectInstructionSet() >= kInstructionSetAvx2 ? ZRealFFTSpec::kAvx2 : ZRealFFTSpec::kSse2;
}

// e^(-2 pi i k / n) in double, rounded to float.
void Twiddle(int64_t k, int64_t n, float& re, float& im) {
  const double a = -6.283185307179586 * double(k % n) / double(n);
  re = float(std::cos(a));
  im = float(std::sin(a));
}

} // namespace

int32_t ZRealFFTSpec::MaxLevel() {
  static const int32_t level = DetectLevel();
  return level;
}

ZRealFFTSpec* ZRealFFTSpec::Create(int32_t order, int32_t level) {
  if (order < 1 || order > kMaxOrder) return nullptr;
  if (level < 0 || level > MaxLevel()) level = MaxLevel();
  const int32_t m = int32_t(1) << (order - 1);
  if (level >= kAvx2 && m < kRealFFTMinimumAvx2) level = kSse2;
  if (level >= kSse2 && m < kRealFFTMinimumSse2) level = kScalar;

  const int32_t quarter = m >= 4 ? m / 4 : 1;
  const int32_t h = m / 2;
  const size_t floats = size_t(6) * size_t(quarter) + 2 * (size_t(h) + 1);
  const size_t bytes = (floats * sizeof(float) + 63) & ~size_t(63);
  float* memory = static_cast<float*>(std::aligned_alloc(64, bytes));
  if (!memory) throw std::bad_alloc();

  float* w = memory;
  for (int32_t p = 0; p < quarter; ++p) {
    for (int32_t k = 1; k <= 3; ++k) Twiddle(int64_t(k) * p, m, w[(2 * k - 2) * quarter + p], w[(2 * k - 1) * quarter + p]);
  }
  float* u = memory + 6 * size_t(quarter);
  for (int32_t k = 0; k <= h; ++k) Twiddle(k, 2 * int64_t(m), u[k], u[h + 1 + k]);

  ZRealFFTSpec* spec = new (std::nothrow) ZRealFFTSpec;
  if (!spec) {
    std::free(memory);
    throw std::bad_alloc();
  }
  spec->m_ = m;
  spec->level_ = level;
  spec->memory_ = memory;
  spec->tables_.m = m;
  spec->tables_.quarter = quarter;
  spec->tables_.twiddles = w;
  spec->tables_.untangle = u;
  switch (level) {
    case kAvx2:
      spec->forward_ = ZRealFFTForwardAvx2();
      spec->inverse_ = ZRealFFTInverseAvx2();
      break;
    case kSse2:
      spec->forward_ = ZRealFFTForwardSse2();
      spec->inverse_ = ZRealFFTInverseSse2();
      break;
    default:
      spec->forward_ = ForwardScalar;
      spec->inverse_ = InverseScalar;
      break;
  }
  return spec;
}

ZRealFFTSpec::~ZRealFFTSpec() { std::free(memory_); }

int32_t ZRealFFTSpec::WorkBufferBytes() const { return 4 * m_ * int32_t(sizeof(float)); }

void ZRealFFTSpec::Forward(float* data, float* work) const { forward_(tables_, data, work); }

void ZRealFFTSpec::Inverse(float* data, float* work, float scale) const { inverse_(tables_, data, work, scale); }
