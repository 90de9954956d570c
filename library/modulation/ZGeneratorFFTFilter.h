// ZGeneratorFFTFilter.h
//
// The signal generator's FIR filter over one cycle of a periodic wave: 2n + 1 gains
// g0 ... g2n (n the history length), applied either through the FFT (the spectrum of the
// gains, the block's DC and Nyquist bins by their real gains, the other bins by complex
// ones) or directly (every input sample adds itself, times gj, j samples later). For a
// periodic wave the work block is the cycle with its last n samples in front and its
// first samples again behind, so the filtered cycle has no seam.
//
//   ZGeneratorFFTFilter filter;
//   filter.Configure(gains, 2 * n + 1, 12, 1.0f);        // 4096-point blocks, set-up
//   ZGeneratorFFTFilter::PeriodicInput(cycle, 2048, n, 4096, work);
//   filter.FilterBlock(work, filtered, 2048);
//
// Configure allocates; PeriodicInput, FilterBlock and FilterDirect never do. One filter
// serves one thread at a time (the generator's worker).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class ZRealFFTPlan;

class ZGeneratorFFTFilter {
public:
  ZGeneratorFFTFilter();
  ~ZGeneratorFFTFilter();
  ZGeneratorFFTFilter(const ZGeneratorFFTFilter&) = delete;
  ZGeneratorFFTFilter& operator=(const ZGeneratorFFTFilter&) = delete;

  // An odd number of gains (2n + 1) and the FFT order of the blocks; the block must hold
  // more than 2n samples. False (filter unchanged) for a count or order it cannot use.
  bool Configure(const float* gains, int32_t count, int32_t order, float outputScale);

  // work[0 .. b) := the cycle's last n samples, the a samples of the cycle, then its
  // first b - a - n samples again (wrapping when the cycle is shorter than that).
  static void PeriodicInput(const float* cycle, int32_t a, int32_t n, int32_t b, float* work);
  // The block of BlockSize() samples filtered in place through the spectrum, scaled by
  // the output scale when it is not 1; out := a samples from index 2n on.
  void FilterBlock(float* work, float* out, int32_t a);
  // out[0 .. a + 2n) := in times g0, then in[k] x gj added at out[k + j]; `out` may be
  // `in` (its first a samples; the input is read before it is overwritten).
  void FilterDirect(const float* in, float* out, int32_t a);

  int32_t History() const { return n_; }
  int32_t BlockSize() const { return blockSize_; }
  const std::vector<float>& Spectrum() const { return spectrum_; }

private:
  int32_t n_ = 0;
  int32_t order_ = 0;
  int32_t blockSize_ = 0;
  float scale_ = 1.0f;
  std::vector<float> gains_;
  std::vector<float> spectrum_;
  std::vector<float> work_;
  std::vector<float> input_;
  std::unique_ptr<ZRealFFTPlan> plan_;
};
