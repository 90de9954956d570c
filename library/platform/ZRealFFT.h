// ZRealFFT.h
//
// Real FFT of a power-of-two size with the packed spectrum layout: R(0) and R(N/2) first,
// then Re(k), Im(k) for k = 1 .. N/2 - 1. The forward transform is unscaled; the inverse
// multiplies by the scale it is given (1 gives N times the signal back, 1/N the signal).
// A plan holds every table of one size; the transforms run in place and use a caller's
// work buffer of WorkBufferBytes(), so they never allocate.
//
//   ZRealFFTPlan* plan = ZRealFFTPlan::Create(10);          // 1024 points, set-up thread
//   std::vector<float> work(plan->WorkBufferBytes() / sizeof(float));
//   plan->Forward(samples, work.data());                     // samples now hold the spectrum
//   plan->Inverse(samples, work.data(), 1.0f / 1024);
//   delete plan;
//
// Copies for SSE2 and AVX2 (with FMA) are chosen when the plan is made: the level asked for,
// capped by what the processor and the system support. ZFFT asks for the kernel dispatch
// level (which SORVELIN_SIMD caps). Results of the copies differ only by rounding.
//
// Threads: a plan is read-only after Create; two calls may share it when each has its own
// work buffer and data.
#pragma once

#include <cstdint>

// What the transform kernels read of a plan.
struct ZRealFFTTables {
  int32_t m = 0;                    // complex points, N / 2
  int32_t quarter = 0;              // max(1, m / 4): length of each twiddle array
  const float* twiddles = nullptr;  // W_m^p, W_m^2p, W_m^3p for p < quarter: re, im, re, im, re, im
  const float* untangle = nullptr;  // W_N^k for k <= m / 2: re[m / 2 + 1], then im[m / 2 + 1]
  // Work buffer layout (floats): each of the two buffers holds real parts in four quarters
  // quarterStride apart, the imaginary parts imagOffset after them; the second buffer
  // starts bufferOffset after the first. The plain form (the untangling passes' layout)
  // has its quarters back to back and its imaginary parts plainImagOffset after the real.
  int32_t quarterStride = 0;
  int32_t imagOffset = 0;
  int32_t bufferOffset = 0;
  int32_t plainImagOffset = 0;
};

using ZRealFFTForwardFn = void (*)(const ZRealFFTTables& t, float* data, float* work);
using ZRealFFTInverseFn = void (*)(const ZRealFFTTables& t, float* data, float* work, float scale);

class ZRealFFTPlan {
public:
  enum : int32_t { kScalar = 0, kSse2 = 1, kAvx2 = 2 };
  static constexpr int32_t kMaxOrder = 24;

  // The best copy the processor and the system support. Read once.
  static int32_t MaxLevel();

  // Tables for 2^order points, order 1 to kMaxOrder (anything else: null). `level` caps
  // the copy (default: MaxLevel()); small sizes take a narrower copy. Throws
  // std::bad_alloc when the heap fails.
  static ZRealFFTPlan* Create(int32_t order, int32_t level = -1);
  ~ZRealFFTPlan();
  ZRealFFTPlan(const ZRealFFTPlan&) = delete;
  ZRealFFTPlan& operator=(const ZRealFFTPlan&) = delete;

  int32_t Size() const { return 2 * m_; }
  int32_t Level() const { return level_; }
  // Bytes of the work buffer each transform needs (32-byte alignment is best).
  int32_t WorkBufferBytes() const;

  // In place: N samples in, the packed spectrum out.
  void Forward(float* data, float* work) const;
  // In place: the packed spectrum in, scale x N x the signal out.
  void Inverse(float* data, float* work, float scale) const;

private:
  ZRealFFTPlan() = default;

  int32_t m_ = 0;
  int32_t level_ = kScalar;
  float* memory_ = nullptr;
  ZRealFFTTables tables_;
  ZRealFFTForwardFn forward_ = nullptr;
  ZRealFFTInverseFn inverse_ = nullptr;
};
