/*
 * Builds plans for the real FFT and runs them. Create picks an instruction-set copy, fills one
 * aligned block with the twiddle and untangling tables, works out the work buffer layout and
 * stores a matching pair of function pointers. Forward and Inverse call through those pointers
 * with the tables and the caller's buffers. The tables point into the block, so they last only as
 * long as the plan.
 */
#include "library/platform/ZRealFFT.h"

#include "library/platform/ZProcessorFeatures.h"
#include "library/platform/ZRealFFTStages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

using Scalar = zfft_detail::Stages<zfft_detail::ScalarTraits>;

void ForwardScalar(const ZRealFFTTables& t, float* data, float* work) { Scalar::Forward(t, data, work); }
void InverseScalar(const ZRealFFTTables& t, float* data, float* work, float scale) {
  Scalar::Inverse(t, data, work, scale);
}

// Never yields kScalar: that copy runs only when Create is asked for it or the size is small.
int32_t DetectLevel() {
  // The AVX2 copy uses fused multiply-adds: the dispatch level 8 includes them.
  return DetectInstructionSet() >= kInstructionSetAvx2 ? ZRealFFTPlan::kAvx2 : ZRealFFTPlan::kSse2;
}

// e^(-2 pi i k / n) in double, rounded to float.
void Twiddle(int64_t k, int64_t n, float& re, float& im) {
  const double a = -6.283185307179586 * double(k % n) / double(n);
  re = float(std::cos(a));
  im = float(std::sin(a));
}

} // namespace

int32_t ZRealFFTPlan::MaxLevel() {
  static const int32_t level = DetectLevel();
  return level;
}

ZRealFFTPlan* ZRealFFTPlan::Create(int32_t order, int32_t level) {
  if (order < 1 || order > kMaxOrder) return nullptr;
  if (level < 0 || level > MaxLevel()) level = MaxLevel();
  const int32_t m = int32_t(1) << (order - 1);
  // Keep this order, so that a small size can step down twice: order 4 gives m = 8, which takes
  // AVX2 to SSE2 and then to scalar.
  if (level >= kAvx2 && m < kRealFFTMinimumAvx2) level = kSse2;
  if (level >= kSse2 && m < kRealFFTMinimumSse2) level = kScalar;

  const int32_t quarter = m >= 4 ? m / 4 : 1;
  const int32_t h = m / 2;
  // For m = 16 this is 24 + 18 = 42 floats, 168 bytes, rounded up to 192 to give aligned_alloc a
  // multiple of its alignment.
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

  ZRealFFTPlan* plan = new (std::nothrow) ZRealFFTPlan;
  if (!plan) {
    std::free(memory);
    throw std::bad_alloc();
  }
  plan->m_ = m;
  plan->level_ = level;
  plan->memory_ = memory;
  plan->tables_.m = m;
  plan->tables_.quarter = quarter;
  plan->tables_.twiddles = w;
  plan->tables_.untangle = u;
  // Large transforms pad the quarters and offset the parts and buffers by a few cache
  // lines: at power-of-two distances a stage's streams would all fall into one cache set.
  const bool pad = m >= kRealFFTPaddedMinimum;
  // For m = 1024 the stride is 256 + 16 = 272, then imagOffset is 1184, bufferOffset 2400 and
  // plainImagOffset 1120.
  plan->tables_.quarterStride = m / 4 + (pad ? kRealFFTQuarterPad : 0);
  plan->tables_.imagOffset = 4 * plan->tables_.quarterStride + (pad ? kRealFFTImagPad : 0);
  plan->tables_.bufferOffset = 2 * plan->tables_.imagOffset + (pad ? kRealFFTBufferPad : 0);
  plan->tables_.plainImagOffset = m + (pad ? kRealFFTImagPad : 0);
  switch (level) {
    case kAvx2:
      plan->forward_ = ZRealFFTForwardAvx2();
      plan->inverse_ = ZRealFFTInverseAvx2();
      break;
    case kSse2:
      plan->forward_ = ZRealFFTForwardSse2();
      plan->inverse_ = ZRealFFTInverseSse2();
      break;
    default:
      plan->forward_ = ForwardScalar;
      plan->inverse_ = InverseScalar;
      break;
  }
  return plan;
}

ZRealFFTPlan::~ZRealFFTPlan() { std::free(memory_); }

int32_t ZRealFFTPlan::WorkBufferBytes() const {
  // For m of 1 or 2 the integer division m / 4 leaves bufferOffset at 0, so the second term sets
  // the size.
  return std::max(2 * tables_.bufferOffset, 4 * m_) * int32_t(sizeof(float));
}

void ZRealFFTPlan::Forward(float* data, float* work) const { forward_(tables_, data, work); }

void ZRealFFTPlan::Inverse(float* data, float* work, float scale) const { inverse_(tables_, data, work, scale); }
